// tTextureResource: an image on the GPU, made by the render device for the
// kind of texture the file needs and loaded through the loader family
// "tBitmapLoader". tBitmapLoader is the base of the image-file loaders; each
// names its file extension and, as a class operation (EstimateTextureType in
// its class metadata), which kind of texture a file needs, so the resources
// manager can make the right texture before loading it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "O_Parametrizable.h"
#include "O_Resource.h"
#include "R_Types.h"

class tTextureResource : public tResource {
  Q_CLASS(tTextureResource, tResource)
public:
  // Takes the decoded image and its pixel blocks over.
  virtual void AttachImage(const tBMPRec& Image) = 0;
  // TextureUnit is a GL enumerant (GL_TEXTURE0_ARB + n).
  virtual void Bind(uint32_t TextureUnit) = 0;
  // Lookups outside 0..1 read the texels of the nearest edge in place of the
  // next copy of the image: for a texture drawn turned, whose corners read
  // outside it. Kept over a reload.
  virtual void ClampToEdge() = 0;

  std::string GetLoaderName() override { return "tBitmapLoader"; }
  // engine.ini [ResourcesCache] TexturesCachingDir.
  std::string GetCachingDir() override;

  // The kind of texture the cache of FileName records (a texture cache
  // begins with its image's record, whose TextureType lies at KindOffset),
  // so a texture whose source is gone is made from its cache alone; nothing
  // when there is no such cache or its record names no kind. The cache's
  // other fields are checked when the texture reads it.
  static std::optional<tTextureType> CachedKind(const std::string& FileName);
  static constexpr int32_t KindOffset = 13;
};

// The bytes of Image's block: Width × Height × Depth pixels of 3 (RGB) or 4 (RGBA) bytes.
int64_t PixelBytes(const tBMPRec& Image);

// Frees the pixel blocks of Image, which decoders allocate with new[], and clears them.
void FreePixels(tBMPRec& Image);

class tBitmapLoader : public tLoader {
  Q_CLASS(tBitmapLoader, tLoader)
public:
  virtual void SaveBitmap(tStream& Stream, const tBMPRec& Image) = 0;
};
