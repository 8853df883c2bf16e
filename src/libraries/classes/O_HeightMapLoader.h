// tHeightMapLoader: the loader family of height-map descriptions (QHM
// files), which the terrain reads its height map through.
#pragma once

#include "O_Parametrizable.h"

class tHeightMapLoader : public tParametrizableLoader {
  Q_CLASS(tHeightMapLoader, tParametrizableLoader)
public:
  // Reads the description on Stream into a new height-map resource; the
  // caller owns it and ends it with DisposeObject.
  virtual tResource* LoadQHM(tIStream& Stream) = 0;
};
