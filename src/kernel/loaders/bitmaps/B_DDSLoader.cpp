#include "B_DDSLoader.h"

#include <algorithm>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"
#include "Utils.h"

namespace {

constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t DDSCAPS2_ALLFACES = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z
constexpr uint32_t DDPF_FOURCC = 0x4;

// " is block-compressed (FourCC "DXT1"): only uncompressed Kind load" for a
// file whose pixel format names a compression, else empty.
std::string CompressedText(const uint8_t* File, const std::string& Kind) {
  if (!(ReadU32(File + 80) & DDPF_FOURCC)) return "";
  std::string FourCC;
  for (int I = 84; I < 88; ++I) FourCC += File[I] >= ' ' && File[I] <= '~' ? static_cast<char>(File[I]) : '?';
  return " is block-compressed (FourCC \"" + FourCC + "\"): only uncompressed " + Kind + " load";
}

// Asked with the stream before the texture exists; the position is not moved.
// A file the loader refuses is taken for a 2D texture, whose load then
// refuses it with the file's name, which the stream does not know.
tTextureType EstimateKind(tIStream& Stream) {
  tDDSLayout Layout;
  return tDDSLoader::Examine("", Stream.MapStream(), Stream.GetSize(), Layout).empty() ? Layout.Image.TextureType
                                                                                        : Q_TEXTURE_2D;
}

// The bytes of one cube face with Levels mipmap levels, each half the size
// of the one before (at least one pixel).
__int128 FaceBytes(int32_t Width, int32_t Height, int32_t Levels, int32_t PixelBytes) {
  __int128 Bytes = 0;
  for (int32_t Level = 0; Level < Levels; ++Level)
    Bytes += static_cast<__int128>(std::max(Width >> Level, 1)) * std::max(Height >> Level, 1) * PixelBytes;
  return Bytes;
}

// The count of levels of a full mipmap chain down to 1 × 1.
int32_t FullChain(int32_t Width, int32_t Height) {
  int32_t Levels = 1;
  for (int32_t Side = std::max(Width, Height); Side > 1; Side >>= 1) ++Levels;
  return Levels;
}

}  // namespace

Q_DEFINE_CLASS_WITH(tDDSLoader, tBitmapDecoder, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".DDS"); };
  I.CanSave = [] { return false; };
  I.EstimateTextureType = EstimateKind;
})

std::string tDDSLoader::Examine(const std::string& Name, const uint8_t* File, int64_t Size, tDDSLayout& Layout) {
  if (Size < HeaderSize) return "File " + Name + " is shorter than its header" + KnownImageKind(File, Size);
  if (File[0] != 'D' || File[1] != 'D' || File[2] != 'S' || File[3] != ' ')
    return "File " + Name + " is not a DDS file: it does not begin with \"DDS \"" + KnownImageKind(File, Size);
  const uint32_t Caps1 = ReadU32(File + 108), Caps2 = ReadU32(File + 112);
  if (!(Caps1 & DDSCAPS_TEXTURE))
    return "It is not a volume texture(no DDSD_TEXTURE flag) ! " + Name + " has the caps word 1 " + Int642Str(Caps1) +
           ", without the flag DDSCAPS_TEXTURE (0x1000); its caps word 2 is " + Int642Str(Caps2) + " and its depth " +
           Int642Str(ReadU32(File + 24));
  tTextureType Kind = Q_TEXTURE_2D;
  if (Caps2 & DDSCAPS2_VOLUME)
    Kind = Q_TEXTURE_3D;
  else if (Caps2 & DDSCAPS2_CUBEMAP)
    Kind = Q_TEXTURE_CUBE_MAP;
  else if (ReadU32(File + 8) & DDSD_DEPTH)
    return "It is not a volume texture or cubemap) ! " + Int642Str(Caps2) + " is the caps word 2 of " + Name +
           ", which gives a depth of " + Int642Str(ReadU32(File + 24)) + " but lacks the volume flag (0x200000)";
  else
    return "It is not a volume texture or cubemap) ! " + Int642Str(Caps2) + " is the caps word 2 of " + Name +
           ", a 2D texture: save it as a BMP file";
  tBMPRec Image{ReadI32(File + 16), ReadI32(File + 12), 1, false, Kind, nullptr, nullptr};
  const int32_t Bits = ReadI32(File + 88);
  const tChannelMasks Masks{ReadU32(File + 92), ReadU32(File + 96), ReadU32(File + 100), ReadU32(File + 104)};
  int32_t Levels = 1;  // stored per cube face
  std::string Refused;
  if (Kind == Q_TEXTURE_3D) {
    Image.Depth = ReadI32(File + 24);
    if (Image.Depth == 0)
      return "File " + Name + " is a volume texture (caps word 2 " + Int642Str(Caps2) +
             ") of depth 0: a volume holds at least one slice";
    Refused = Refusal(Name, Image, Bits);
    const std::string Compressed = CompressedText(File, "volumes");
    if (!Refused.empty()) return Refused + (Compressed.empty() ? "" : "; it" + Compressed);
  } else {
    if ((Caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES)
      return "All six faces of cubemap must be available ! " + Name + " has the caps word 2 " + Int642Str(Caps2);
    Image.Depth = 6;
    if (Bits != 24 && Bits != 32) {
      const std::string Compressed = CompressedText(File, "cube maps, of 24 or 32 bits per pixel,");
      return "CubeMap can be 24 or 32 bits only ! " + Name +
             (Compressed.empty() ? " has " + Int2Str(Bits) + " bits per pixel" : Compressed);
    }
    // Faces need no power-of-two size, but they need pixels, and GL takes square ones only.
    if (Image.Width < 1 || Image.Height < 1)
      return "Unable to decode empty texture: " + Name + " has faces of " + Int2Str(Image.Width) + " x " +
             Int2Str(Image.Height) + " pixels";
    if (Image.Width != Image.Height)
      return "File " + Name + " has cube faces of " + Int2Str(Image.Width) + " x " + Int2Str(Image.Height) +
             " pixels: the faces of a cube map must be square";
    if (ReadU32(File + 8) & DDSD_MIPMAPCOUNT) Levels = std::max(ReadI32(File + 28), 1);
    if (Levels > FullChain(Image.Width, Image.Height))
      return "File " + Name + " announces " + Int2Str(Levels) + " mipmap levels (its mipmap count) for faces of " +
             Int2Str(Image.Width) + " x " + Int2Str(Image.Height) + " pixels";
  }
  // Files that give no masks have their channels blue first, as bitmaps do.
  tChannelOrder Order;
  const bool Masked = Masks.R || Masks.G || Masks.B || Masks.A;
  const bool Grey = Bits == 8 && Masks.R == 0xFF && !Masks.G && !Masks.B && !Masks.A;  // luminance
  if (Masked && !Grey && (Bits == 8 || !MapChannels(Masks, Bits, Order)))
    return "File " + Name + " has channel masks the loader cannot read (" + Int2Str(Bits) + " bits per pixel, " +
           MasksText(Masks) + ")";
  // Wide enough for any sizes a header holds: a volume's depth is not bounded.
  const __int128 PixelsBytes =
      FaceBytes(Image.Width, Image.Height, Levels, Bits / 8) * (Kind == Q_TEXTURE_3D ? Image.Depth : 6);
  if (PixelsBytes > Size - HeaderSize)
    return "File " + Name + " is shorter than its header and the pixels it announces";
  Layout = {Image, Bits, Order, static_cast<int64_t>(FaceBytes(Image.Width, Image.Height, Levels, Bits / 8))};
  return "";
}

tBMPRec tDDSLoader::Decode(const std::string& Name, const uint8_t* File, int64_t Size) {
  tDDSLayout Layout;
  const std::string Refused = Examine(Name, File, Size, Layout);
  if (!Refused.empty()) Logger->Fatal(Refused);
  const uint8_t* Pixels = File + HeaderSize;
  const size_t Width = static_cast<size_t>(Layout.Image.Width);
  if (Layout.Image.TextureType == Q_TEXTURE_3D)
    return DecodeImage(Layout.Image, Layout.Bits, Pixels, int64_t(Width) * (Layout.Bits / 8), Layout.Order);

  // Cube faces keep the file's face and row order; like volumes, their
  // channels are taken as the file places them. Only the first level of
  // each face is read: its smaller levels follow it in the file.
  tBMPRec Image = Layout.Image;
  const size_t Height = static_cast<size_t>(Image.Height);
  const size_t Face = static_cast<size_t>(Layout.FaceBytes), PixelBytes = static_cast<size_t>(Layout.Bits / 8);
  if (Layout.Bits == 24)
    Image.PixelData = new tRGB[Width * Height * 6];
  else
    Image.PixelDataA = new tRGBA[Width * Height * 6];
  Image.UseAlpha = Layout.Bits == 32;
  for (size_t F = 0; F < 6; ++F)
    for (size_t Y = 0; Y < Height; ++Y) {
      const uint8_t* In = Pixels + F * Face + Y * Width * PixelBytes;
      const size_t Out = (F * Height + Y) * Width;
      if (Image.UseAlpha)
        ConvertRow(In, Image.PixelDataA + Out, Width, Layout.Order);
      else
        ConvertRow(In, Image.PixelData + Out, Width, Layout.Order);
    }
  return Image;
}

void tDDSLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tDDSLoader.LoadBitmap()");
  Resource->BeginLoad();
  const std::string Name = Resource->GetWrittenName();  // as the content wrote it
  const uint8_t* File = Stream.MapStream();
  tDDSLayout Layout;
  std::string Refused = Examine(Name, File, Stream.GetSize(), Layout);
  if (Refused.empty()) Refused = DeviceRefusal(Name, Layout.Image);
  // The line of the shader that named the texture, when one did.
  if (!Refused.empty()) Logger->Fatal(Refused + ReadingPlace());
  static_cast<tTextureResource*>(Resource)->AttachImage(Decode(Name, File, Stream.GetSize()));
  Resource->EndLoad();
}
