// tHeightMapLoader: the loader family of height-map descriptions (QHM
// files), which the terrain reads its height map through.
#pragma once

#include <string>

#include "O_Parametrizable.h"

class tHeightMapLoader : public tParametrizableLoader {
  Q_CLASS(tHeightMapLoader, tParametrizableLoader)
public:
  // Reads the description on Stream, the file FileName, into a new
  // height-map resource of that name (which its messages name); the caller
  // owns it and ends it with DisposeObject.
  virtual tResource* LoadQHM(tIStream& Stream, const std::string& FileName) = 0;
};
