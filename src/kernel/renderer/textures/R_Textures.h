// The OpenGL textures. tTextureFields is the common part: the GL texture
// name, the decoded image it was made from, binding to a texture unit (with
// the other two targets disabled there, so a unit has one enabled target)
// and the texture's cache file. t2DTexture, t3DTexture and tCubeTexture add
// their target and upload the image when it is attached.
//
// The cache file, in [ResourcesCache] TexturesCachingDir, is a 25-byte
// record written field by field (little-endian: Width, Height, Depth as
// 32-bit signed, UseAlpha as one byte 0 or 1, TextureType as 32 bits, then a
// 32-bit marker that is 1 when an RGB block follows and one that is 1 when an
// RGBA block follows), then the one pixel block of exactly the image's
// pixels, closed by the cache record (Q_CacheRecord: the source's name,
// size and time, and a checksum of the pixels). A cache is taken only when
// its record holds and every field is one the writer makes. A cached texture
// uploads straight from the mapped cache file.
#pragma once

#include <cstdint>
#include <string>

#include "O_Texture.h"
#include "R_Types.h"

class tTextureFields : public tTextureResource {
  Q_CLASS(tTextureFields, tTextureResource)
public:
  static constexpr int32_t CacheRecordSize = 25;

  void Init() override;
  void Done() override;
  // Takes Image and its blocks over and gives the texture a GL name; the
  // subclasses then upload it. A second image is fatal.
  void AttachImage(const tBMPRec& _Image) override;
  // TextureUnit is GL_TEXTURE0_ARB + n. A texture being brought back from
  // the purged list is not bound this time.
  void Bind(uint32_t TextureUnit) override;
  void ClampToEdge() override;
  tCacheKind CacheKind() override { return {"TEXR", 1}; }
  void CacheTo() override;
  // Reads the cache's content; a cache that is short, damaged or made for
  // another kind of texture is refused before anything is changed.
  void CacheFrom() override;

  // A cache of 2 GiB or more, which a stream's 32-bit sizes cannot hold, is fatal.
  virtual void SaveTextureInInternalFormat(tStream& Stream);
  virtual void LoadTextureInInternalFormat(tIStream& Stream);
  virtual uint32_t TextureTarget() = 0;

  // Writes the record of Image into Record.
  static void WriteCacheRecord(const tBMPRec& Image, uint8_t* Record);
  // Reads the record into Image (without pixels) and checks it against the
  // kind of texture reading it, the sizes a decoder makes (powers of two but
  // for a cube map's faces; one slice in 2D, six in a cube map) and the
  // PixelBytes that follow it; the reason to refuse the cache, or an empty text.
  static std::string ReadCacheRecord(const uint8_t* Record, int64_t PixelBytes, tTextureType Kind, tBMPRec& Image);
  // Reads a cache's content of Size bytes at Content: Image gets the record
  // with its blocks pointing into Content. The reason to refuse the cache,
  // or an empty text.
  static std::string ReadCacheContent(const uint8_t* Content, int64_t Size, tTextureType Kind, tBMPRec& Image);

  uint32_t TexID = 0;
  bool Attached = false;
  bool EdgeClamped = false;  // ClampToEdge was asked: every upload sets it
  tBMPRec Image{};

protected:
  // Every upload goes through unit 0 with rows of tightly packed pixels.
  // A texture is loaded in the middle of a frame too (a layout, a level):
  // EndUpload gives back the unit, its binding, the enabled targets and the
  // pixel unpacking, so the GL state is again what the render device's frame
  // believes it applied.
  void BeginUpload();
  void EndUpload();
  // The wrap mode ClampToEdge asked for, on the texture bound for an upload.
  void SetEdgeWrap();
};

class t2DTexture : public tTextureFields {
  Q_CLASS(t2DTexture, tTextureFields)
public:
  uint32_t TextureTarget() override;
  // With alpha: one level, linear filtering; without: all mipmap levels, trilinear.
  void AttachImage(const tBMPRec& _Image) override;
};

class t3DTexture : public tTextureFields {
  Q_CLASS(t3DTexture, tTextureFields)
public:
  uint32_t TextureTarget() override;
  // All mipmap levels, trilinear, with or without alpha.
  void AttachImage(const tBMPRec& _Image) override;
};

class tCubeTexture : public tTextureFields {
  Q_CLASS(tCubeTexture, tTextureFields)
public:
  uint32_t TextureTarget() override;
  // Six faces one after another in the block (+X, -X, +Y, -Y, +Z, -Z), in a
  // compressed internal format, one level, linear filtering, clamped.
  void AttachImage(const tBMPRec& _Image) override;
};
