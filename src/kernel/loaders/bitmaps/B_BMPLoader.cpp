#include "B_BMPLoader.h"

#include <climits>
#include <utility>
#include <vector>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tBMPLoader, tBitmapDecoder, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".BMP"); };
  I.CanSave = [] { return true; };
  I.EstimateTextureType = [](tIStream&) { return Q_TEXTURE_2D; };
})

namespace {

// Rows of a 24-bit bitmap are padded to a multiple of four bytes.
int64_t RowBytesOf(int64_t Width, int32_t BitsPerPixel) { return (Width * BitsPerPixel / 8 + 3) / 4 * 4; }

// The compressions whose pixels are plain, their channels placed by masks.
constexpr uint32_t BitFields = 3, AlphaBitFields = 6;

// OS/2 2.x files have a 64-byte information header whose first 40 bytes lie
// as a Windows header's do, but whose compressions 3 and 4 are codings of
// their own: Huffman 1D and 24-bit run-length.
constexpr uint32_t OS2InfoSize = 64, OS2Huffman = 3, OS2RunLength24 = 4;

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
  const std::string Short = "File " + Name + " is shorter than its header";
  const std::string SaveAs = ": save it as a 24-bit or 32-bit Windows BMP without compression or bit-field masks";
  if (Size < 2) return Short;
  if (File[0] == 'B' && File[1] == 'A') return "File " + Name + " is an OS/2 bitmap array, not a BMP file" + SaveAs;
  if (File[0] != 'B' || File[1] != 'M')
    return "File " + Name + " is not a BMP file: it does not begin with \"BM\"" + KnownImageKind(File, Size);
  if (Size < 18) return Short;
  // OS/2 files have shorter information headers, whose fields lie elsewhere.
  const uint32_t InfoSize = ReadU32(File + 14);
  if (InfoSize < 40)
    return "File " + Name + " is an OS/2 bitmap (an information header of " + Int642Str(InfoSize) + " bytes)" + SaveAs;
  if (Size < HeaderSize) return Short;
  const int32_t Bits = ReadU16(File + 28);
  const uint32_t Compression = ReadU32(File + 30);
  if (InfoSize == OS2InfoSize && (Compression == OS2Huffman || Compression == OS2RunLength24))
    return "Compressed bitmaps are not supported: " + Name + " is an OS/2 2.x bitmap (an information header of 64 " +
           "bytes) compressed with " + (Compression == OS2Huffman ? "Huffman 1D" : "24-bit run-length") +
           " coding (compression " + Int642Str(Compression) + ")";
  tChannelOrder Order;
  int64_t HeaderEnd = HeaderSize;
  if (Compression == BitFields || Compression == AlphaBitFields) {
    // The masks follow a 40-byte information header; larger ones hold them at the same place.
    const bool AlphaMask = Compression == AlphaBitFields || InfoSize >= 56;
    HeaderEnd += AlphaMask ? 16 : 12;
    if (Size < HeaderEnd) return Short;
    const tChannelMasks Masks{ReadU32(File + 54), ReadU32(File + 58), ReadU32(File + 62),
                              AlphaMask ? ReadU32(File + 66) : 0};
    if (Bits != 32 || !MapChannels(Masks, Bits, Order))
      return "File " + Name + " is a BMP with bit-field masks the loader cannot read (" + Int2Str(Bits) +
             " bits per pixel, " + MasksText(Masks) + ")" + SaveAs;
  } else if (Compression != 0) {
    return "Compressed bitmaps are not supported: " + Name + " has compression " + Int642Str(Compression);
  }
  if (Bits != 24 && Bits != 32)
    return "Only 24-bit and 32-bit bitmaps are supported: " + Name + " has " + Int2Str(Bits) + " bits per pixel";
  const tBMPRec Image{ReadI32(File + 18), ReadI32(File + 22), 1, false, Q_TEXTURE_2D, nullptr, nullptr};
  if (Image.Height < 0)
    return "File " + Name + " is a top-down BMP (height " + Int2Str(Image.Height) +
           "): save it with its rows bottom-up, as BMP files usually are";
  std::string Refused = Refusal(Name, Image, Bits);
  if (!Refused.empty()) return Refused;
  // Larger information headers and palettes lie between the header read here and the pixels.
  const int64_t Offset = ReadU32(File + 10);
  if (Offset < HeaderEnd) return "File " + Name + " has its pixels inside its header";
  const int64_t RowBytes = RowBytesOf(Image.Width, Bits);
  if (Offset + RowBytes * Image.Height > Size)
    return "File " + Name + " is shorter than its header and the pixels it announces";
  Layout = {Image, Bits, Offset, RowBytes, Order};
  return "";
}

tBMPRec tBMPLoader::Decode(const std::string& Name, const uint8_t* File, int64_t Size) {
  tBMPLayout Layout;
  const std::string Refused = Examine(Name, File, Size, Layout);
  if (!Refused.empty()) Logger->Fatal(Refused);
  return DecodeImage(Layout.Image, Layout.BitsPerPixel, File + Layout.PixelOffset, Layout.RowBytes, Layout.Order);
}

void tBMPLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tBMPLoader.LoadBitmap()");
  Resource->BeginLoad();
  const std::string Name = Resource->GetWrittenName();  // as the content wrote it
  const uint8_t* File = Stream.MapStream();
  tBMPLayout Layout;
  std::string Refused = Examine(Name, File, Stream.GetSize(), Layout);
  if (Refused.empty()) Refused = DeviceRefusal(Name, Layout.Image);
  // The line of the shader that named the texture, when one did.
  if (!Refused.empty()) Logger->Fatal(Refused + ReadingPlace());
  static_cast<tTextureResource*>(Resource)->AttachImage(Decode(Name, File, Stream.GetSize()));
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

  // The rows, padded and turned into BGR, are made in a buffer of the saver's
  // own, which leaves the caller's image as it is, and go out in one write.
  const size_t Width = static_cast<size_t>(Image.Width);
  std::vector<uint8_t> Rows(static_cast<size_t>(ImageBytes), 0);
  for (size_t Y = 0; Y < static_cast<size_t>(Image.Height); ++Y) {
    const tRGB* From = Image.PixelData + Y * Width;
    uint8_t* To = Rows.data() + Y * static_cast<size_t>(RowBytes);
    for (size_t X = 0; X < Width; ++X, To += 3) {
      To[0] = From[X].B;
      To[1] = From[X].G;
      To[2] = From[X].R;
    }
  }
  Logger->Guard(ImageBytes <= INT32_MAX, "An image of ", Int2Str(Image.Width), "x", Int2Str(Image.Height),
                " is too large for a BMP file");
  Stream.BlockWrite(Rows.data(), static_cast<int32_t>(ImageBytes));
}
