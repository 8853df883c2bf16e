// tOGLScreenCaptureDevice: the console command "ScreenShot [file]" saves the
// next frame the render device presents as an image file in the folder of
// the console variable "ScreenShotDir" (default "ScreenShots\"). Without a
// name the file is "shot" + a counter of at least four digits + the
// extension of engine.ini [Renderer] ScreenshotsExtension (".bmp" when
// empty); the counter starts at 0 in every run. The bitmap loader registered
// for the extension writes the file. The render device makes the device with
// its rendering context.
#pragma once

#include <cstdint>
#include <limits>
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
  // Takes both back, from the services that still exist. A shot still
  // waiting for its frame is logged as not taken.
  void Done() override;

  // Names the file and queues the shot for the next frame presented: no
  // frame is drawn here. A name with ".." or an absolute path is refused by
  // the file system, and an extension whose loader cannot save ends the
  // program, both before any file is made. A path the file system would cut
  // (too long), a ScreenShotDir outside the data folder and a given name
  // whose place a folder holds are refused on the console, and no shot is
  // queued; an automatic name passes over a number whose place a folder holds,
  // and once the counter has reached its end the automatic name is refused.
  void ScreenShotC(const std::string& Param) override;
  // Just before a frame is presented: reads it once from the back buffer it
  // was drawn into and writes every queued shot. After the swap that
  // buffer's content is undefined, and the front buffer need not hold the
  // frame either (Mesa's llvmpipe keeps a front buffer of its own that a
  // swap leaves black).
  void FramePresenting() override;

  // The counter's last value: with no next value it names no shot.
  static constexpr int32_t NoNameLeft = std::numeric_limits<int32_t>::max();
  int32_t ScreenShotNumber = 0;  // the next automatic name
  std::string ScreenShotDir;     // a folder under the data folder

private:
  struct tPendingShot {
    std::string Dir;      // ScreenShotDir when it was asked
    std::string Path;     // virtual: Dir and the file's name
    tQClass LoaderClass;  // the bitmap loader that writes it
  };
  void Save(const tPendingShot& Shot, const tBMPRec& Image);

  tRegistrations Registrations;
  std::vector<tPendingShot> Pending;  // in the order asked
};
