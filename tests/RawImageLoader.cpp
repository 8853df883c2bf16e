/*
 * Registers the loader as able to save, and writes images unpadded at three bytes a pixel: 2 by 2
 * takes 20 bytes.
 */
#include "RawImageLoader.h"

#include "O_Stream.h"

Q_DEFINE_CLASS_WITH(tRawImageLoader, tBitmapLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".TST"); };
  I.CanSave = [] { return true; };
})

void tRawImageLoader::SaveBitmap(tStream& Stream, const tBMPRec& Image) {
  Stream.BlockWrite(&Image.Width, 4);
  Stream.BlockWrite(&Image.Height, 4);
  Stream.BlockWrite(Image.PixelData, Image.Width * Image.Height * 3);
}
