#include "B_DDSLoader.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"
#include "Utils.h"

namespace {

constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t DDSCAPS2_ALLFACES = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z

// Asked with the stream before the texture exists; the position is not moved.
tTextureType EstimateKind(tIStream& Stream) {
  tTextureType Kind = Q_TEXTURE_2D;
  const std::string Refused = tDDSLoader::KindRefusal(Stream.MapStream(), Stream.GetSize(), Kind);
  if (!Refused.empty()) Logger->Fatal(Refused);
  return Kind;
}

}  // namespace

Q_DEFINE_CLASS_WITH(tDDSLoader, tBitmapDecoder, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".DDS"); };
  I.CanSave = [] { return false; };
  I.EstimateTextureType = EstimateKind;
})

std::string tDDSLoader::KindRefusal(const uint8_t* File, int64_t Size, tTextureType& Kind) {
  if (Size < HeaderSize) return "DDS file is shorter than its header";
  const uint32_t Caps1 = ReadU32(File + 108), Caps2 = ReadU32(File + 112);
  if (!(Caps1 & DDSCAPS_TEXTURE)) return "It is not a volume texture(no DDSD_TEXTURE flag) !";
  if (Caps2 & DDSCAPS2_VOLUME)
    Kind = Q_TEXTURE_3D;
  else if (Caps2 & DDSCAPS2_CUBEMAP)
    Kind = Q_TEXTURE_CUBE_MAP;
  else
    return "It is not a volume texture or cubemap) ! " + Int642Str(Caps2);
  return "";
}

std::string tDDSLoader::Examine(const std::string& Name, const uint8_t* File, int64_t Size, tDDSLayout& Layout) {
  if (Size < HeaderSize) return "File " + Name + " is shorter than its header";
  tTextureType Kind = Q_TEXTURE_2D;
  std::string Refused = KindRefusal(File, Size, Kind);
  if (!Refused.empty()) return Refused;
  tBMPRec Image{ReadI32(File + 16), ReadI32(File + 12), 1, false, Kind, nullptr, nullptr};
  const int32_t Bits = ReadI32(File + 88);
  if (Kind == Q_TEXTURE_3D) {
    Image.Depth = ReadI32(File + 24);
    Refused = Refusal(Image, Bits);
    if (!Refused.empty()) return Refused;
  } else {
    if ((ReadU32(File + 112) & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES)
      return "All six faces of cubemap must be available !";
    Image.Depth = 6;
    if (Bits != 24 && Bits != 32) return "CubeMap can be 24 or 32 bits only !";
    // Faces need no power-of-two size, but they need pixels.
    if (Image.Width < 1 || Image.Height < 1) return "Unable to decode empty texture";
  }
  // Wide enough for any sizes a header holds: a volume's depth is not bounded.
  const __int128 PixelsBytes = static_cast<__int128>(Image.Width) * Image.Height * Image.Depth * (Bits / 8);
  if (PixelsBytes > Size - HeaderSize)
    return "File " + Name + " is shorter than its header and the pixels it announces";
  Layout = {Image, Bits};
  return "";
}

tBMPRec tDDSLoader::Decode(const std::string& Name, const uint8_t* File, int64_t Size) {
  tDDSLayout Layout;
  const std::string Refused = Examine(Name, File, Size, Layout);
  if (!Refused.empty()) Logger->Fatal(Refused);
  const uint8_t* Pixels = File + HeaderSize;
  const size_t Width = static_cast<size_t>(Layout.Image.Width);
  if (Layout.Image.TextureType == Q_TEXTURE_3D)
    return DecodeImage(Layout.Image, Layout.Bits, Pixels, int64_t(Width) * (Layout.Bits / 8));

  // Cube faces keep the file's face and row order; like volumes, their
  // pixels are stored blue first and are turned into RGB(A) here.
  tBMPRec Image = Layout.Image;
  const size_t Rows = static_cast<size_t>(Image.Height) * 6;
  if (Layout.Bits == 24) {
    Image.PixelData = new tRGB[Width * Rows];
    for (size_t Row = 0; Row < Rows; ++Row) ConvertRow(Pixels + Row * Width * 3, Image.PixelData + Row * Width, Width);
  } else {
    Image.UseAlpha = true;
    Image.PixelDataA = new tRGBA[Width * Rows];
    for (size_t Row = 0; Row < Rows; ++Row) ConvertRow(Pixels + Row * Width * 4, Image.PixelDataA + Row * Width, Width);
  }
  return Image;
}

void tDDSLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tDDSLoader.LoadBitmap()");
  Resource->BeginLoad();
  const tBMPRec Image = Decode(Resource->GetFileName(), Stream.MapStream(), Stream.GetSize());
  static_cast<tTextureResource*>(Resource)->AttachImage(Image);
  Resource->EndLoad();
}
