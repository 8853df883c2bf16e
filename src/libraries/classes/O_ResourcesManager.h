// tResourcesManager, behind the global Resources: every texture, surface
// shader, mesh and waveform is asked of it by file name. It returns the
// resource already loaded under that name or makes, loads and keeps a new
// one; it owns every resource it made. It also keeps the purged resources
// apart and makes file names flat for cache file names (ConvertName).
#pragma once

#include <cstdint>
#include <string>

#include "O_List.h"
#include "O_Object.h"
#include "O_Resource.h"

class tResourcesManager : public tQObject {
  Q_CLASS(tResourcesManager, tQObject)
public:
  virtual tResource* LoadTexture(const std::string& FN) = 0;
  virtual tResource* LoadShader(const std::string& FN) = 0;
  // A new copy of the mesh, resized to DimX, that belongs to the caller.
  virtual tResource* LoadMesh(const std::string& FN, float DimX) = 0;
  // A new shared mesh (tMeshResource::Share) that draws the kept mesh of that
  // file resized to DimX, for a caller that only draws it; it belongs to the
  // caller. The kept mesh is resized only when it is new.
  virtual tResource* LoadSharedMesh(const std::string& FN, float DimX) = 0;
  virtual tResource* LoadWaveform(const std::string& FN) = 0;
  // Makes a path one flat file name, one to one: every "/" and "\" becomes
  // "_", every ":" becomes "~", and the characters that would then be
  // ambiguous are marked with "+" ("_" becomes "+_", "~" "+~", "+" "++"), so
  // a\b_c and a_b\c never share a cache file. A name without them keeps its
  // plain flat form.
  virtual void ConvertName(std::string& S) = 0;
  virtual void PurgeResource(tResource* Res) = 0;
  virtual void PrecacheResource(tResource* Res) = 0;
  // Purges every resource not used for TimeLimit seconds.
  virtual void PurgeEverything(float TimeLimit) = 0;
};

// A list of resources; 1-based.
class tResourcesList : public tTypedList<tResource> {
public:
  // The first resource whose file name equals FileName in upper case; nil when none.
  tResource* FindResource(const std::string& FileName) const;
  // The first mesh of that upper-cased file name last resized to exactly DimX; nil when none.
  tResource* FindMeshResource(const std::string& FileName, float DimX) const;
};
