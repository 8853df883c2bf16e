/*
 * Finds the kind of texture a cache file records without loading its image, and measures and frees
 * decoded pixel blocks.
 */
#include "O_Texture.h"

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_INIFile.h"
#include "Utils.h"

Q_DEFINE_CLASS(tTextureResource, tResource)
Q_DEFINE_CLASS(tBitmapLoader, tLoader)

std::string tTextureResource::GetCachingDir() { return CachingDirOf("TexturesCachingDir"); }

std::optional<tTextureType> tTextureResource::CachedKind(const std::string& FileName) {
  const std::string Cache =
      CachedFileName(CachingDirOf("TexturesCachingDir"), UpCaseStr(FileName));
  const tDirectoryEntry* Entry = FileSystem->GetDirectoryEntry(Cache);
  if (!Entry || Entry->IsDirectory()) return std::nullopt;
  tXQMLStream* Stream = FileSystem->CreateFileReader(Cache, {RF_HALTONERRORS});
  uint8_t Kind[KindOffset + 4];
  int32_t Actual = 0;
  // Asks for 17 bytes, the 13 before the kind and its own 4; a shorter file gives a smaller Actual
  // and ends as no kind.
  Stream->BlockRead(Kind, KindOffset + 4, Actual);
  DonePlain(Stream);
  const uint8_t* P = Kind + KindOffset;
  const uint32_t Value = uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
  // Value is unsigned, so a negative number in the file becomes a huge one and fails this bound
  // too.
  if (Actual != KindOffset + 4 || Value > Q_TEXTURE_CUBE_MAP) return std::nullopt;
  return static_cast<tTextureType>(Value);
}

int64_t PixelBytes(const tBMPRec& Image) {
  // Widening the first factor keeps the whole product in 64 bits: 32768 × 32768 × 1 × 4 is
  // 4,294,967,296, too large for int32_t.
  return int64_t(Image.Width) * Image.Height * Image.Depth * (Image.UseAlpha ? 4 : 3);
}

void FreePixels(tBMPRec& Image) {
  delete[] Image.PixelData;
  delete[] Image.PixelDataA;
  Image.PixelData = nullptr;
  Image.PixelDataA = nullptr;
}
