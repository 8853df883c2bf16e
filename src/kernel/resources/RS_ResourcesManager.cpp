#include "RS_ResourcesManager.h"

#include <vector>

#include "Globals.h"
#include "O_AudioSubSystem.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_Linker.h"
#include "O_Mesh.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Shader.h"
#include "O_Texture.h"
#include "O_WaveformResource.h"
#include "Q_Exceptions.h"
#include "Utils.h"

Q_DEFINE_CLASS(tResourcesManager, tQObject)
Q_DEFINE_CLASS(tQResourcesManager, tResourcesManager)

namespace {

// Waveforms are made by the audio subsystem, each of its own kind.
tResource* CreateWaveform(const std::string&) { return Engine->Audio->CreateWaveform(); }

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

tResource* tResourcesList::FindMeshResource(const std::string& FileName, float DimX) const {
  const std::string Wanted = UpCaseStr(FileName);
  return FindFirst([&](tResource* Res) {
    return Res->DynamicCast("tMeshResource") && Res->GetFileName() == Wanted &&
           static_cast<tMeshResource*>(Res)->ResizedDimension() == DimX;
  });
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
  return FeedResource(Loaded->FindResource(FN), FN, CreateTexture);
}

tResource* tQResourcesManager::LoadShader(const std::string& FN) {
  return FeedResource(Loaded->FindResource(FN), FN, CreateShader);
}

tResource* tQResourcesManager::LoadWaveform(const std::string& FN) {
  return FeedResource(Loaded->FindResource(FN), FN, CreateWaveform);
}

tResource* tQResourcesManager::LoadMesh(const std::string& FN, float DimX) {
  tProcScope Trail("tQResourcesManager.LoadMesh(" + FN + "," + Flt2Str(DimX, 1) + ")");
  // One mesh is kept per name and size; every caller gets a copy of its own.
  tMeshResource* Mesh = KeptMesh(FN, DimX);
  Mesh->Resize(DimX);
  return Mesh->Replicate();
}

tResource* tQResourcesManager::LoadSharedMesh(const std::string& FN, float DimX) {
  tProcScope Trail("tQResourcesManager.LoadSharedMesh(" + FN + "," + Flt2Str(DimX, 1) + ")");
  // The shared meshes draw the kept one, which is sized once: a resize gives
  // the same geometry again, up to rounding.
  tMeshResource* Mesh = KeptMesh(FN, DimX);
  if (Mesh->ResizedDimension() != DimX) Mesh->Resize(DimX);
  // Each request is logged, as a resize logs each copy's.
  Logger->Log("Sharing mesh " + Mesh->GetFileName());
  return Mesh->Share();
}

tMeshResource* tQResourcesManager::KeptMesh(const std::string& FN, float DimX) {
  Logger->Guard(DimX > 0, "Only positive size meshes allowed");
  return static_cast<tMeshResource*>(FeedResource(Loaded->FindMeshResource(FN, DimX), FN, CreateMesh));
}

tResource* tQResourcesManager::FeedResource(tResource* PreLoaded, const std::string& FN,
                                            const tResourceCreator& Creator) {
  if (PreLoaded) return PreLoaded;
  tResource* Res = Creator(FN);
  Res->SetFileName(FN);
  Loaded->AddItem(Res->AllocateListItem());
  return Res;
}

tResource* tQResourcesManager::CreateTexture(const std::string& FN) {
  tQClass LoaderClass{};
  Linker->FindFileLoader("tBitmapLoader", FN, LoaderClass);
  // Every bitmap loader names its texture kind; one that does not leaves the operation abstract.
  if (!LoaderClass.StaticClass->EstimateTextureType) AbstractError();
  // A source that is gone leaves its cache, which the texture is then read
  // from, to tell the kind; without a cache the source is opened, and its
  // absence is the open's fatal error.
  if (!FileSystem->FileExists(FN))
    if (const std::optional<tTextureType> Cached = tTextureResource::CachedKind(FN))
      return Engine->Renderer->CreateTexture(*Cached);
  // The file is read twice: here for the kind of texture, then by the loader.
  tXQMLStream* Stream = FileSystem->CreateFileReader(FN, {RF_HALTONERRORS});
  const tTextureType Kind = LoaderClass.StaticClass->EstimateTextureType(*Stream);
  DonePlain(Stream);
  return Engine->Renderer->CreateTexture(Kind);
}

tResource* tQResourcesManager::CreateShader(const std::string&) { return Engine->Renderer->CreateShader(); }

tResource* tQResourcesManager::CreateMesh(const std::string&) { return Engine->Renderer->CreateMesh(); }

void tQResourcesManager::ConvertName(std::string& S) {
  std::string Flat;
  Flat.reserve(S.size());
  for (const char C : S) {
    if (C == '/' || C == '\\') {
      Flat += '_';
    } else if (C == ':') {
      Flat += '~';
    } else {
      if (C == '_' || C == '~' || C == '+') Flat += '+';
      Flat += C;
    }
  }
  S = Flat;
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
