// tQHMLoader reads a height-map description (".QHM", XQML of resource type
// QHM) into a new tHeightMapResource; it writes none.
#pragma once

#include "O_HeightMapLoader.h"

class tQHMLoader : public tHeightMapLoader {
  Q_CLASS(tQHMLoader, tHeightMapLoader)
public:
  // The caller owns the height map and ends it with DisposeObject.
  tResource* LoadQHM(tIStream& Stream, const std::string& FileName) override;
};
