// tOGLScreenCaptureDevice: the console command "ScreenShot [file]" saves the
// window's last frame as an image file in the folder of the console variable
// "ScreenShotDir" (default "ScreenShots\"). Without a name the file is
// "shot" + a counter of at least four digits + the extension of engine.ini
// [Renderer] ScreenshotsExtension (".bmp" when empty); the counter starts at
// 0 in every run. The bitmap loader registered for the extension writes the
// file. The render device makes the device with its rendering context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Registrations.h"
#include "O_ScreenCapture.h"
#include "R_Types.h"

class tOGLScreenCaptureDevice : public tScreenCaptureDevice {
  Q_CLASS(tOGLScreenCaptureDevice, tScreenCaptureDevice)
public:
  // Registers "ScreenShot" (the base) and the variable "ScreenShotDir".
  void Init() override;
  // Takes both back, from the services that still exist.
  void Done() override;

  // Finishes and presents the frame being drawn (the device's EndFrame),
  // which hands this device the frame just before presenting it, and saves
  // it. A name with ".." or an absolute path is refused by the file system;
  // an extension whose loader cannot save ends the program before any file is
  // made.
  void ScreenShotC(const std::string& Param) override;
  // While a screenshot is taken: reads the finished frame from the buffer it
  // was drawn into. After the swap that buffer's content is undefined, and
  // the front buffer need not hold the frame either (Mesa's llvmpipe keeps a
  // front buffer of its own that a swap leaves black).
  void FramePresenting() override;

  int32_t ScreenShotNumber = 0;  // the next automatic name
  std::string ScreenShotDir;     // a folder under the data folder

private:
  tRegistrations Registrations;
  bool Capturing = false;          // between the start of ScreenShotC and its frame's end
  std::vector<tRGB> Captured;      // the frame, rows bottom first, 3 bytes a pixel
  int32_t CapturedWidth = 0, CapturedHeight = 0;
};
