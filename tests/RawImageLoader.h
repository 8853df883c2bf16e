// A bitmap loader of the tests' own for the ".TST" extension: it saves an
// image as its width, its height (4 bytes each) and then the pixels as they
// come, rows bottom first, so a test reads back exactly what a screenshot
// took. It loads nothing.
#pragma once

#include "O_Texture.h"

class tRawImageLoader : public tBitmapLoader {
  Q_CLASS(tRawImageLoader, tBitmapLoader)
public:
  void Load(tIStream&, tResource*) override {}
  void SaveBitmap(tStream& Stream, const tBMPRec& Image) override;
};
