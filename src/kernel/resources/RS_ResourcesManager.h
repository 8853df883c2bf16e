// tQResourcesManager: the engine's resources manager ([Core] Resources). It
// keeps the loaded resources, in order of creation, and the purged ones in a
// second list; a request finds only loaded resources, by the upper-cased file
// name. A new resource is made by a creator, bound to its file name (which
// loads it) and kept; the manager disposes all of them at the end, purged
// ones first.
#pragma once

#include <functional>
#include <string>

#include "O_ResourcesManager.h"

class tMeshResource;

// Makes a new, empty resource for a file name.
using tResourceCreator = std::function<tResource*(const std::string& FN)>;

class tQResourcesManager : public tResourcesManager {
  Q_CLASS(tQResourcesManager, tResourcesManager)
public:
  void Init() override;
  void Done() override;
  tResource* LoadTexture(const std::string& FN) override;
  tResource* LoadShader(const std::string& FN) override;
  tResource* LoadMesh(const std::string& FN, float DimX) override;
  tResource* LoadSharedMesh(const std::string& FN, float DimX) override;
  tResource* LoadWaveform(const std::string& FN) override;
  void ConvertName(std::string& S) override;
  void PurgeResource(tResource* Res) override;
  void PrecacheResource(tResource* Res) override;
  void PurgeEverything(float TimeLimit) override;
  // PreLoaded when there is one; otherwise a new resource from Creator,
  // bound to FN and kept.
  virtual tResource* FeedResource(tResource* PreLoaded, const std::string& FN, const tResourceCreator& Creator);

  // The creators of new, empty resources. A texture's class depends on its
  // file (asked of the file's bitmap loader); the others are the render
  // device's one class each.
  static tResource* CreateTexture(const std::string& FN);
  static tResource* CreateShader(const std::string& FN);
  static tResource* CreateMesh(const std::string& FN);

  // True when A was used before B: the most recently used come first.
  static bool CompareLRUTime(tListItem* A, tListItem* B);

  tResourcesList* Loaded = nullptr;  // the engine's "Resources" list
  tResourcesList* Purged = nullptr;

private:
  // The mesh kept for that file and size (DimX > 0, else fatal), made and
  // loaded when there is none.
  tMeshResource* KeptMesh(const std::string& FN, float DimX);
};
