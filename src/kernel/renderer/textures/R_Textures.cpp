/*
 * Turns decoded images into OpenGL textures and moves them to and from cache files. A subclass's
 * AttachImage first runs the common one, which takes the image over and makes the GL name, then
 * uploads between BeginUpload and EndUpload so that the surrounding GL state comes back. CacheTo
 * writes the fixed record and the pixels. CacheFrom checks the mapped content, then goes through
 * the same virtual AttachImage, so decoded and cached images share one upload path. The wrap mode
 * asked for by ClampToEdge is kept as a flag, so it may be requested before or after the upload.
 */
#include "R_Textures.h"

#include <climits>

#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "R_GLEntryPoints.h"
#include "R_GLULibrary.h"
#include "Utils.h"

Q_DEFINE_CLASS(tTextureFields, tTextureResource)
Q_DEFINE_CLASS(t2DTexture, tTextureFields)
Q_DEFINE_CLASS(t3DTexture, tTextureFields)
Q_DEFINE_CLASS(tCubeTexture, tTextureFields)

namespace {

constexpr GLenum Targets[] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};

// Every target other than 2D and 3D counts as a cube map, so a further target would need its own
// case here and an entry in Targets.
tTextureType KindOf(uint32_t Target) {
  return Target == GL_TEXTURE_2D ? Q_TEXTURE_2D : Target == GL_TEXTURE_3D ? Q_TEXTURE_3D : Q_TEXTURE_CUBE_MAP;
}

// Shifting an unsigned copy gives the same bytes on every machine: 258 is stored as 2, 1, 0, 0 and
// -1 as four bytes of 255.
void PutI32(uint8_t* P, int32_t Value) {
  const auto V = static_cast<uint32_t>(Value);
  for (int I = 0; I < 4; ++I) P[I] = static_cast<uint8_t>(V >> (8 * I));
}

int32_t GetI32(const uint8_t* P) {
  // Each byte is widened to unsigned before its shift; a top byte of 128 or more would otherwise
  // be shifted into the sign of an int.
  return static_cast<int32_t>(uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24);
}

// The caller picks the minifying filter because a mipmap filter on a texture with only level 0
// leaves it incomplete, and GL then does not sample it.
void SetFilters(GLenum Target, GLint MinFilter) {
  GL.glTexParameteri(Target, GL_TEXTURE_MIN_FILTER, MinFilter);
  GL.glTexParameteri(Target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

// ---- tTextureFields -----------------------------------------------------------

void tTextureFields::Init() {
  inherited::Init();
  TexID = 0;
  Image.PixelData = nullptr;
  Image.PixelDataA = nullptr;
  Attached = false;
}

void tTextureFields::Done() {
  if (TexID != 0) GL.glDeleteTextures(1, &TexID);
  FreePixels(Image);
  inherited::Done();
}

void tTextureFields::AttachImage(const tBMPRec& _Image) {
  Logger->Guard(!Attached, "Image had been already attached");
  Attached = true;
  Image = _Image;
  // A name that exists already is kept, as when LoadTextureInInternalFormat has generated one
  // before attaching.
  if (TexID == 0) GL.glGenTextures(1, &TexID);
}

void tTextureFields::Bind(uint32_t TextureUnit) {
  const GLenum Target = TextureTarget();
  if (RequestUsage()) {
    GL.glActiveTextureARB(TextureUnit);
    GL.glBindTexture(Target, TexID);
    GL.glEnable(Target);
  }
  // With several targets enabled on a unit, fixed-function GL prefers the cube map to 3D and 3D to
  // 2D, so one left enabled could hide this texture.
  for (const GLenum Other : Targets)
    if (Other != Target) GL.glDisable(Other);
}

void tTextureFields::ClampToEdge() {
  // The flag is set before the early return, because SetEdgeWrap reads it during the later upload.
  EdgeClamped = true;
  if (TexID == 0) return;  // the upload sets it
  BeginUpload();
  SetEdgeWrap();
  EndUpload();
}

void tTextureFields::SetEdgeWrap() {
  if (!EdgeClamped) return;
  GL.glTexParameteri(TextureTarget(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  GL.glTexParameteri(TextureTarget(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void tTextureFields::BeginUpload() {
  // The state is pushed before Bind changes the unit and the binding; pushed later, it would save
  // the new values.
  GL.glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
  GL.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  Bind(GL_TEXTURE0_ARB);
  // GL's default alignment is 4: an RGB row two pixels wide has 6 bytes, but GL would step 8 and
  // skew the rows.
  GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void tTextureFields::EndUpload() {
  GL.glPopClientAttrib();
  GL.glPopAttrib();
}

void tTextureFields::CacheTo() {
  tProcScope Trail("tTextureFields.CacheTo()");
  WriteCache([&](tStream& Stream) { SaveTextureInInternalFormat(Stream); });
}

void tTextureFields::CacheFrom() {
  tProcScope Trail("tTextureFields.CacheFrom()");
  inherited::CacheFrom();
  LoadTextureInInternalFormat(*CacheStream);
  // The pixels were the mapped cache file's, which is closed after this.
  Image.PixelData = nullptr;
  // Done passes Image to FreePixels, so neither pointer may still lead into the mapping by then.
  Image.PixelDataA = nullptr;
  Attached = true;
}

// The single UseAlpha byte puts the later fields off four-byte boundaries, hence the bytewise
// writes. The last marker starts at 21 and ends at 25, which is CacheRecordSize.
void tTextureFields::WriteCacheRecord(const tBMPRec& Image, uint8_t* Record) {
  PutI32(Record, Image.Width);
  PutI32(Record + 4, Image.Height);
  PutI32(Record + 8, Image.Depth);
  Record[12] = Image.UseAlpha ? 1 : 0;
  PutI32(Record + KindOffset, Image.TextureType);
  PutI32(Record + 17, Image.PixelData ? 1 : 0);
  PutI32(Record + 21, Image.PixelDataA ? 1 : 0);
}

std::string tTextureFields::ReadCacheRecord(const uint8_t* Record, int64_t PixelBytes, tTextureType Kind,
                                            tBMPRec& Image) {
  // Image is filled before the checks, so its values mean something only when the returned text is
  // empty.
  Image = {GetI32(Record), GetI32(Record + 4), GetI32(Record + 8), Record[12] == 1,
           static_cast<tTextureType>(GetI32(Record + KindOffset)), nullptr, nullptr};
  const bool RGB = GetI32(Record + 17) != 0, RGBA = GetI32(Record + 21) != 0;
  // Exactly one marker must be set and it must agree with UseAlpha: RGB 1, RGBA 0 and no alpha
  // passes, while both, neither or a mismatch is refused.
  if (Record[12] > 1 || RGB == RGBA || RGBA != Image.UseAlpha) return "its record is damaged";
  if (Image.TextureType != Kind) return "it holds another kind of texture";
  // A cube map's six faces are read whatever the record says.
  if (Image.Width < 1 || Image.Height < 1 || Image.Depth < 1 || (Kind == Q_TEXTURE_CUBE_MAP && Image.Depth != 6))
    return "its record is damaged";
  const bool PowersOf2 =
      IsPowerOf2(static_cast<uint32_t>(Image.Width)) && IsPowerOf2(static_cast<uint32_t>(Image.Height));
  if ((Kind != Q_TEXTURE_CUBE_MAP && !PowersOf2) || (Kind == Q_TEXTURE_2D && Image.Depth != 1))
    return "its sizes are no decoded image's";
  // Three 32-bit sizes times 4 can exceed 64 bits, so the product is taken in 128. A 256 x 256 x 1
  // RGB image needs 196608 bytes.
  const __int128 Needed = static_cast<__int128>(Image.Width) * Image.Height * Image.Depth * (RGBA ? 4 : 3);
  if (Needed > PixelBytes) return "it ends before its pixels";
  return "";
}

std::string tTextureFields::ReadCacheContent(const uint8_t* Content, int64_t Size, tTextureType Kind,
                                             tBMPRec& Image) {
  // ReadCacheRecord reads 25 bytes without knowing the size, so this test has to come first.
  if (Size < CacheRecordSize) return "it ends before its content";
  const std::string Refused = ReadCacheRecord(Content, Size - CacheRecordSize, Kind, Image);
  if (!Refused.empty()) return Refused;
  // The record check refuses only missing pixels; this one refuses surplus bytes too. A 2 x 2 x 1
  // RGB image must give 25 + 12 = 37.
  if (Size != CacheRecordSize + PixelBytes(Image)) return "its length is not its content's";
  // Both point at the pixels; the upload reads the one its kind uses.
  Image.PixelDataA = reinterpret_cast<tRGBA*>(const_cast<uint8_t*>(Content + CacheRecordSize));
  Image.PixelData = reinterpret_cast<tRGB*>(Image.PixelDataA);
  return "";
}

void tTextureFields::SaveTextureInInternalFormat(tStream& Stream) {
  const int64_t Bytes = PixelBytes(Image);
  // BlockWrite takes a 32-bit length, so the casts below rely on this limit, which also leaves
  // room for the closing cache record.
  Logger->Guard(CacheRecordSize + Bytes + CacheRecordMaxSize <= INT32_MAX, "Unable to cache texture ",
                FileName, ": its pixels take ", Int642Str(Bytes), " bytes, a cache file holds less than 2 GiB");
  uint8_t Record[CacheRecordSize];
  WriteCacheRecord(Image, Record);
  Stream.BlockWrite(Record, CacheRecordSize);
  if (Image.PixelData) Stream.BlockWrite(Image.PixelData, static_cast<int32_t>(Bytes));
  if (Image.PixelDataA) Stream.BlockWrite(Image.PixelDataA, static_cast<int32_t>(Bytes));
}

void tTextureFields::LoadTextureInInternalFormat(tIStream& Stream) {
  // Stream is the cache file, whose record SetFileName has checked: its content comes before the record.
  tBMPRec Cached;
  // Reading into a local leaves the texture's own Image untouched when the cache is refused.
  const std::string Refused = ReadCacheContent(CacheContent, CacheContentSize, KindOf(TextureTarget()), Cached);
  if (!Refused.empty()) RefuseCache(Refused);
  if (TexID == 0) GL.glGenTextures(1, &TexID);
  AttachImage(Cached);
}

// ---- t2DTexture ---------------------------------------------------------------

uint32_t t2DTexture::TextureTarget() { return GL_TEXTURE_2D; }

void t2DTexture::AttachImage(const tBMPRec& _Image) {
  inherited::AttachImage(_Image);
  BeginUpload();
  if (Image.UseAlpha) {
    Logger->Log("Creating texture with alpha channel");
    SetFilters(GL_TEXTURE_2D, GL_LINEAR);
    GL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Image.Width, Image.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    Image.PixelDataA);
  } else {
    Logger->Log("Creating texture without alpha channel");
    GLU.gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, Image.Width, Image.Height, GL_RGB, GL_UNSIGNED_BYTE,
                          Image.PixelData);
    // gluBuild2DMipmaps has made every level, which the trilinear filter needs; the alpha branch
    // uploads level 0 alone.
    SetFilters(GL_TEXTURE_2D, GL_LINEAR_MIPMAP_LINEAR);
  }
  SetEdgeWrap();
  EndUpload();
}

// ---- t3DTexture ---------------------------------------------------------------

uint32_t t3DTexture::TextureTarget() { return GL_TEXTURE_3D; }

void t3DTexture::AttachImage(const tBMPRec& _Image) {
  inherited::AttachImage(_Image);
  BeginUpload();
  if (Image.UseAlpha) {
    Logger->Log("Creating 3D texture with alpha channel");
    GLU.gluBuild3DMipmaps(GL_TEXTURE_3D, GL_RGBA8, Image.Width, Image.Height, Image.Depth, GL_RGBA,
                          GL_UNSIGNED_BYTE, Image.PixelDataA);
  } else {
    Logger->Log("Creating 3D texture without alpha channel");
    GLU.gluBuild3DMipmaps(GL_TEXTURE_3D, GL_RGB8, Image.Width, Image.Height, Image.Depth, GL_RGB,
                          GL_UNSIGNED_BYTE, Image.PixelData);
  }
  SetFilters(GL_TEXTURE_3D, GL_LINEAR_MIPMAP_LINEAR);
  SetEdgeWrap();
  EndUpload();
}

// ---- tCubeTexture -------------------------------------------------------------

uint32_t tCubeTexture::TextureTarget() { return GL_TEXTURE_CUBE_MAP; }

void tCubeTexture::AttachImage(const tBMPRec& _Image) {
  inherited::AttachImage(_Image);
  BeginUpload();
  SetFilters(GL_TEXTURE_CUBE_MAP, GL_LINEAR);
  GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  const bool Alpha = Image.UseAlpha;
  const auto* Source = Alpha ? reinterpret_cast<const uint8_t*>(Image.PixelDataA)
                             : reinterpret_cast<const uint8_t*>(Image.PixelData);
  // Widening to size_t first keeps the product out of 32-bit arithmetic. A 128 x 128 RGB face
  // takes 49152 bytes, the step from one face to the next.
  const size_t FaceBytes = size_t(Image.Width) * Image.Height * (Alpha ? 4 : 3);
  // The six face targets are consecutive GL constants, so counting up visits them in the order the
  // block stores them.
  for (GLenum Face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; Face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++Face) {
    GL.glTexImage2D(Face, 0, Alpha ? GL_COMPRESSED_RGBA_ARB : GL_COMPRESSED_RGB_ARB, Image.Width, Image.Height, 0,
                    Alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, Source);
    Source += FaceBytes;
  }
  EndUpload();
}
