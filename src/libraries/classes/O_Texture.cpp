#include "O_Texture.h"

#include "Globals.h"
#include "O_INIFile.h"

Q_DEFINE_CLASS(tTextureResource, tResource)
Q_DEFINE_CLASS(tBitmapLoader, tLoader)

std::string tTextureResource::GetCachingDir() { return EngineINI->GetValue("ResourcesCache", "TexturesCachingDir"); }

int64_t PixelBytes(const tBMPRec& Image) {
  return int64_t(Image.Width) * Image.Height * Image.Depth * (Image.UseAlpha ? 4 : 3);
}

void FreePixels(tBMPRec& Image) {
  delete[] Image.PixelData;
  delete[] Image.PixelDataA;
  Image.PixelData = nullptr;
  Image.PixelDataA = nullptr;
}
