/*
 * Checks what an image header announces and turns its raw pixels into a newly allocated RGB or
 * RGBA block. The checks answer with a text that is empty on success, so a loader can extend it
 * with its own details before it ends the load. A loader first settles sizes and channel order,
 * through Refusal and MapChannels, and then passes both to DecodeImage, which converts row by row
 * with ConvertRow; the DDS loader calls ConvertRow itself for cube faces. No pixel or file state
 * is kept between calls, but DeviceRefusal needs the engine's renderer to exist.
 */
#include "B_BitmapDecoder.h"

#include <algorithm>
#include <string_view>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tBitmapDecoder, tBitmapLoader)

namespace {

// The sign is tested before the cast: -2147483648 would become 0x80000000, which is a power of
// two.
bool IsPowerOf2Size(int32_t N) { return N > 0 && IsPowerOf2(static_cast<uint32_t>(N)); }

// The byte of a pixel of Bits bits that Mask covers whole, or -1.
int32_t ByteOfMask(uint32_t Mask, int32_t Bits) {
  // For 32 bits, 0x00FF0000 matches at byte 2. For 24 bits only bytes 0 to 2 are tried, so
  // 0xFF000000 gives -1, as do 0 and a partial mask such as 0xF800.
  for (int32_t Byte = 0; Byte < Bits / 8; ++Byte)
    if (Mask == 0xFFu << (8 * Byte)) return Byte;
  return -1;
}

std::string SizesText(const tBMPRec& Image) {
  std::string Sizes = Int2Str(Image.Width) + " x " + Int2Str(Image.Height);
  if (Image.TextureType == Q_TEXTURE_3D) Sizes += " x " + Int2Str(Image.Depth);
  return Sizes + " pixels";
}

}  // namespace

std::string tBitmapDecoder::Refusal(const tBMPRec& Params, int32_t RawBPP) {
  // Zero would pass the power-of-two test and reach GL as an image without pixels.
  if (Params.Width == 0 || Params.Height == 0 || Params.Depth < 1) return "Unable to decode empty texture";
  // Negative sizes pass the zero test above and are refused here.
  if (!IsPowerOf2Size(Params.Width) || !IsPowerOf2Size(Params.Height))
    return "Unable to decode non-power-of-two texture";
  if (RawBPP != 8 && RawBPP != 24 && RawBPP != 32) return "Can only decode 24 or 32 bits per pixel images";
  return "";
}

std::string tBitmapDecoder::Refusal(const std::string& Name, const tBMPRec& Params, int32_t RawBPP) {
  const std::string Refused = Refusal(Params, RawBPP);
  // Callers take any text as a refusal, so an accepted image must not get the name and sizes
  // appended.
  if (Refused.empty()) return "";
  return Refused + ": " + Name + " is " + SizesText(Params) + " of " + Int2Str(RawBPP) + " bits";
}

std::string tBitmapDecoder::DeviceRefusal(const std::string& Name, const tBMPRec& Image) {
  const tTextureSizeLimit Limit = Engine->Renderer->TextureSizeLimit(Image.TextureType);
  // A cube map's Depth of 6 counts its faces and is no side length, so only a volume's depth is
  // held against the limit.
  const int32_t Depth = Image.TextureType == Q_TEXTURE_3D ? Image.Depth : 1;
  if (Image.Width <= Limit.Size && Image.Height <= Limit.Size && Depth <= Limit.Size) return "";
  return "Texture " + Name + " is " + SizesText(Image) + ", larger than this display's limit of " +
         Int2Str(Limit.Size) + " (" + Limit.Name + ")";
}

bool tBitmapDecoder::MapChannels(const tChannelMasks& Masks, int32_t Bits, tChannelOrder& Order) {
  const int32_t R = ByteOfMask(Masks.R, Bits), G = ByteOfMask(Masks.G, Bits), B = ByteOfMask(Masks.B, Bits);
  const int32_t A = Masks.A == 0 ? tChannelOrder::NoAlpha : ByteOfMask(Masks.A, Bits);
  // A -1 has to be refused before the casts below, where it would turn into 255, the value of
  // NoAlpha. Order is left untouched on failure.
  if (R < 0 || G < 0 || B < 0 || A < 0 || R == G || G == B || R == B || A == R || A == G || A == B) return false;
  Order = {static_cast<uint8_t>(R), static_cast<uint8_t>(G), static_cast<uint8_t>(B), static_cast<uint8_t>(A)};
  return true;
}

std::string tBitmapDecoder::KnownImageKind(const uint8_t* File, int64_t Size) {
  static const struct {
    std::string_view Signature;
    const char* Kind;
  } Kinds[] = {
      {"\x89PNG\r\n\x1A\n", "a PNG image"}, {"\xFF\xD8\xFF", "a JPEG image"}, {"GIF8", "a GIF image"},
      {"BM", "a BMP image"},                  {"DDS ", "a DDS image"},
  };
  // Twelve bytes reach the end of the longest pattern, the RIFF form name. In a shorter file
  // substr yields what there is, which then equals no longer signature.
  const std::string_view Head(reinterpret_cast<const char*>(File), static_cast<size_t>(std::min<int64_t>(Size, 12)));
  for (const auto& K : Kinds)
    if (Head.substr(0, K.Signature.size()) == K.Signature) return std::string("; it is ") + K.Kind;
  // A sound saved under a picture's name: a RIFF file of the WAVE form.
  if (Head.size() == 12 && Head.substr(0, 4) == "RIFF" && Head.substr(8, 4) == "WAVE") return "; it is a WAV sound";
  return "";
}

std::string tBitmapDecoder::MasksText(const tChannelMasks& Masks) {
  return "red 0x" + HexStr(Masks.R, 8) + ", green 0x" + HexStr(Masks.G, 8) + ", blue 0x" + HexStr(Masks.B, 8) +
         ", alpha 0x" + HexStr(Masks.A, 8);
}

tBMPRec tBitmapDecoder::DecodeImage(const tBMPRec& RawBitmapParams, int32_t RawBPP, const uint8_t* RawData,
                                    int64_t RowBytes, const tChannelOrder& Order) {
  // This text carries no file name, so loaders ask the named Refusal beforehand.
  const std::string Refused = Refusal(RawBitmapParams, RawBPP);
  if (!Refused.empty()) Logger->Fatal(Refused);
  tBMPRec Image = RawBitmapParams;
  Image.UseAlpha = RawBPP == 32;
  // Both pointers copied from the parameters are dropped, not freed; only the one matching the bit
  // depth is set below.
  Image.PixelData = nullptr;
  Image.PixelDataA = nullptr;
  // Widened before multiplying: 32768 x 65536 pixels would already overflow int32_t.
  const size_t W = static_cast<size_t>(Image.Width), H = static_cast<size_t>(Image.Height);
  const size_t Slices = static_cast<size_t>(Image.Depth);
  const size_t Stride = static_cast<size_t>(RowBytes);

  if (RawBPP == 8) {
    // Grey keeps the rows as stored.
    Image.PixelData = new tRGB[W * H * Slices];
    tRGB* Out = Image.PixelData;
    for (size_t Row = 0; Row < H * Slices; ++Row) {
      const uint8_t* In = RawData + Row * Stride;
      for (size_t X = 0; X < W; ++X) *Out++ = tRGB{In[X], In[X], In[X]};
    }
  } else if (RawBPP == 24) {
    Image.PixelData = new tRGB[W * H * Slices];
    for (size_t Z = 0; Z < Slices; ++Z)
      for (size_t Y = 0; Y < H; ++Y) {
        const uint8_t* In = RawData + (Z * H + Y) * Stride;
        // Rows are flipped within their slice while slices keep their order: with H = 4 and Z = 1,
        // stored row 4 goes to row 7 and stored row 7 to row 4.
        tRGB* Out = Image.PixelData + (Z * H + (H - 1 - Y)) * W;
        ConvertRow(In, Out, W, Order);
      }
  } else {
    Image.PixelDataA = new tRGBA[W * H * Slices];
    for (size_t Z = 0; Z < Slices; ++Z)
      for (size_t Y = 0; Y < H; ++Y) {
        const uint8_t* In = RawData + (Z * H + Y) * Stride;
        tRGBA* Out = Image.PixelDataA + (Z * H + (H - 1 - Y)) * W;
        ConvertRow(In, Out, W, Order);
      }
  }
  return Image;
}

// R, G and B must lie in 0 to 2 here, or a read would leave the pixel; Order.A is ignored.
void tBitmapDecoder::ConvertRow(const uint8_t* In, tRGB* Out, size_t Width, const tChannelOrder& Order) {
  const uint8_t R = Order.R, G = Order.G, B = Order.B;
  for (size_t X = 0; X < Width; ++X, In += 3) Out[X] = tRGB{In[R], In[G], In[B]};
}

void tBitmapDecoder::ConvertRow(const uint8_t* In, tRGBA* Out, size_t Width, const tChannelOrder& Order) {
  const uint8_t R = Order.R, G = Order.G, B = Order.B;
  // NoAlpha must not be used as an offset: In[255] lies far outside the four-byte pixel.
  if (Order.A == tChannelOrder::NoAlpha) {
    for (size_t X = 0; X < Width; ++X, In += 4) Out[X] = tRGBA{In[R], In[G], In[B], 255};
  } else {
    const uint8_t A = Order.A;
    for (size_t X = 0; X < Width; ++X, In += 4) Out[X] = tRGBA{In[R], In[G], In[B], In[A]};
  }
}
