#include "RS_ResourcesManager.h"

#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"
#include "Utils.h"

Q_DEFINE_CLASS(tResourcesManager, tQObject)
Q_DEFINE_CLASS(tQResourcesManager, tResourcesManager)

namespace {

// Textures, shaders and meshes are made by the render device and waveforms by
// the audio subsystem, not by this manager: a resource of theirs that is not
// loaded already ends on the unhandled-error path (an abstract call).
tResource* NoCreator(const std::string&) { AbstractError(); }

tResourcesList* NewResourcesList() {
  auto* List = new tResourcesList;
  List->Init();
  return List;
}

}  // namespace

tResource* tResourcesList::FindResource(const std::string& FileName) const {
  const std::string Wanted = UpCaseStr(FileName);
  return FindFirst([&](tResource* Res) { return Res->GetFileName() == Wanted; });
}

void tQResourcesManager::Init() {
  tResourcesManager::Init();
  Loaded = NewResourcesList();
  Purged = NewResourcesList();
}

void tQResourcesManager::Done() {
  Purged->DeallocateAllItems();
  DonePlain(Purged);
  Loaded->DeallocateAllItems();
  DonePlain(Loaded);
  tResourcesManager::Done();
}

tResource* tQResourcesManager::LoadTexture(const std::string& FN) {
  return FeedResource(Loaded->FindResource(FN), FN, NoCreator);
}

tResource* tQResourcesManager::LoadShader(const std::string& FN) {
  return FeedResource(Loaded->FindResource(FN), FN, NoCreator);
}

tResource* tQResourcesManager::LoadWaveform(const std::string& FN) {
  return FeedResource(Loaded->FindResource(FN), FN, NoCreator);
}

tResource* tQResourcesManager::LoadMesh(const std::string& FN, float DimX) {
  tProcScope Trail("tQResourcesManager.LoadMesh(" + FN + "," + Flt2Str(DimX, 1) + ")");
  Logger->Guard(DimX > 0, "Only positive size meshes allowed");
  // Meshes are kept per name and size and handed out as replicas: that needs
  // the mesh class of the render device.
  AbstractError();
}

tResource* tQResourcesManager::FeedResource(tResource* PreLoaded, const std::string& FN,
                                            const tResourceCreator& Creator) {
  if (PreLoaded) return PreLoaded;
  tResource* Res = Creator(FN);
  Res->SetFileName(FN);
  Loaded->AddItem(Res->AllocateListItem());
  return Res;
}

void tQResourcesManager::ConvertName(std::string& S) {
  for (char& C : S) {
    if (C == '/' || C == '\\')
      C = '_';
    else if (C == ':')
      C = '~';
  }
}

void tQResourcesManager::PurgeResource(tResource* Res) {
  Loaded->RemoveItem(Res);
  Purged->AddItem(Res->AllocateListItem());
}

void tQResourcesManager::PrecacheResource(tResource* Res) {
  Purged->RemoveItem(Res);
  Loaded->AddItem(Res->AllocateListItem());
}

bool tQResourcesManager::CompareLRUTime(tListItem* A, tListItem* B) {
  return static_cast<tResource*>(A->ItemElement)->LastUsedTimeStamp <
         static_cast<tResource*>(B->ItemElement)->LastUsedTimeStamp;
}

void tQResourcesManager::PurgeEverything(float TimeLimit) {
  const float Limit = tResource::EngineTime() - TimeLimit;
  Loaded->Sort(CompareLRUTime);
  // Purging takes resources off the loaded list: walk a copy of it.
  std::vector<tResource*> Candidates;
  for (int32_t I = 1; I <= Loaded->GetTotalItems(); ++I) Candidates.push_back(Loaded->Get(I));
  for (tResource* Res : Candidates)
    if (Res->LastUsedTimeStamp < Limit) Res->Purge();
}
