#include "B_BMPLoader.h"

#include <utility>
#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"

Q_DEFINE_CLASS_WITH(tBMPLoader, tBitmapDecoder, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".BMP"); };
  I.CanSave = [] { return true; };
  I.EstimateTextureType = [](tIStream&) { return Q_TEXTURE_2D; };
})

namespace {

// Rows of a 24-bit bitmap are padded to a multiple of four bytes.
int64_t RowBytesOf(int64_t Width, int32_t BitsPerPixel) { return (Width * BitsPerPixel / 8 + 3) / 4 * 4; }

void PutU16(uint8_t* P, uint32_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
}

void PutU32(uint8_t* P, uint32_t V) {
  PutU16(P, V);
  PutU16(P + 2, V >> 16);
}

}  // namespace

std::string tBMPLoader::Examine(const std::string& Name, const uint8_t* File, int64_t Size, tBMPLayout& Layout) {
  if (Size < HeaderSize) return "File " + Name + " is shorter than its header";
  if (ReadU32(File + 30) != 0) return "Compressed bitmaps are not supported";
  const int32_t Bits = ReadU16(File + 28);
  if (Bits != 24 && Bits != 32) return "Only 24-bit and 32-bit bitmaps are supported";
  const tBMPRec Image{ReadI32(File + 18), ReadI32(File + 22), 1, false, Q_TEXTURE_2D, nullptr, nullptr};
  std::string Refused = Refusal(Image, Bits);
  if (!Refused.empty()) return Refused;
  // Larger information headers and palettes lie between the header read here and the pixels.
  const int64_t Offset = ReadU32(File + 10);
  if (Offset < HeaderSize) return "File " + Name + " has its pixels inside its header";
  const int64_t RowBytes = RowBytesOf(Image.Width, Bits);
  if (Offset + RowBytes * Image.Height > Size)
    return "File " + Name + " is shorter than its header and the pixels it announces";
  Layout = {Image, Bits, Offset, RowBytes};
  return "";
}

tBMPRec tBMPLoader::Decode(const std::string& Name, const uint8_t* File, int64_t Size) {
  tBMPLayout Layout;
  const std::string Refused = Examine(Name, File, Size, Layout);
  if (!Refused.empty()) Logger->Fatal(Refused);
  return DecodeImage(Layout.Image, Layout.BitsPerPixel, File + Layout.PixelOffset, Layout.RowBytes);
}

void tBMPLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tBMPLoader.LoadBitmap()");
  Resource->BeginLoad();
  const tBMPRec Image = Decode(Resource->GetFileName(), Stream.MapStream(), Stream.GetSize());
  static_cast<tTextureResource*>(Resource)->AttachImage(Image);
  Resource->EndLoad();
}

void tBMPLoader::SaveBitmap(tStream& Stream, const tBMPRec& Image) {
  const int64_t RowBytes = RowBytesOf(Image.Width, 24);
  const int64_t ImageBytes = RowBytes * Image.Height;
  uint8_t Header[HeaderSize] = {'B', 'M'};
  PutU32(Header + 2, static_cast<uint32_t>(HeaderSize + ImageBytes));
  PutU32(Header + 10, HeaderSize);
  PutU32(Header + 14, 40);
  PutU32(Header + 18, static_cast<uint32_t>(Image.Width));
  PutU32(Header + 22, static_cast<uint32_t>(Image.Height));
  PutU16(Header + 26, 1);
  PutU16(Header + 28, 24);
  PutU32(Header + 38, 6000);
  PutU32(Header + 42, 6000);
  Stream.BlockWrite(Header, HeaderSize);

  const size_t Width = static_cast<size_t>(Image.Width);
  std::vector<uint8_t> Padding(static_cast<size_t>(RowBytes) - Width * 3, 0);
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    tRGB* Row = Image.PixelData + static_cast<size_t>(Y) * Width;
    for (size_t X = 0; X < Width; ++X) std::swap(Row[X].R, Row[X].B);
    Stream.BlockWrite(Row, static_cast<int32_t>(Width * 3));
    if (!Padding.empty()) Stream.BlockWrite(Padding.data(), static_cast<int32_t>(Padding.size()));
  }
}
