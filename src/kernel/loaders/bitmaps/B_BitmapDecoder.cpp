#include "B_BitmapDecoder.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tBitmapDecoder, tBitmapLoader)

namespace {

bool IsPowerOf2Size(int32_t N) { return N > 0 && IsPowerOf2(static_cast<uint32_t>(N)); }

}  // namespace

std::string tBitmapDecoder::Refusal(const tBMPRec& Params, int32_t RawBPP) {
  // Zero would pass the power-of-two test and reach GL as an image without pixels.
  if (Params.Width == 0 || Params.Height == 0 || Params.Depth < 1) return "Unable to decode empty texture";
  if (!IsPowerOf2Size(Params.Width) || !IsPowerOf2Size(Params.Height))
    return "Unable to decode non-power-of-two texture";
  if (RawBPP != 8 && RawBPP != 24 && RawBPP != 32) return "Can only decode 24 or 32 bits per pixel images";
  return "";
}

tBMPRec tBitmapDecoder::DecodeImage(const tBMPRec& RawBitmapParams, int32_t RawBPP, const uint8_t* RawData,
                                    int64_t RowBytes) {
  const std::string Refused = Refusal(RawBitmapParams, RawBPP);
  if (!Refused.empty()) Logger->Fatal(Refused);
  tBMPRec Image = RawBitmapParams;
  Image.UseAlpha = RawBPP == 32;
  Image.PixelData = nullptr;
  Image.PixelDataA = nullptr;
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
        tRGB* Out = Image.PixelData + (Z * H + (H - 1 - Y)) * W;
        ConvertRow(In, Out, W);
      }
  } else {
    Image.PixelDataA = new tRGBA[W * H * Slices];
    for (size_t Z = 0; Z < Slices; ++Z)
      for (size_t Y = 0; Y < H; ++Y) {
        const uint8_t* In = RawData + (Z * H + Y) * Stride;
        tRGBA* Out = Image.PixelDataA + (Z * H + (H - 1 - Y)) * W;
        ConvertRow(In, Out, W);
      }
  }
  return Image;
}

void tBitmapDecoder::ConvertRow(const uint8_t* In, tRGB* Out, size_t Width) {
  for (size_t X = 0; X < Width; ++X, In += 3) Out[X] = tRGB{In[2], In[1], In[0]};
}

void tBitmapDecoder::ConvertRow(const uint8_t* In, tRGBA* Out, size_t Width) {
  for (size_t X = 0; X < Width; ++X, In += 4) Out[X] = tRGBA{In[2], In[1], In[0], In[3]};
}
