// tScreenCaptureDevice: writes screenshots. While it exists the console
// command "ScreenShot" runs its ScreenShotC (the concrete device's).
#pragma once

#include <string>

#include "O_Object.h"
#include "O_Registrations.h"

class tScreenCaptureDevice : public tQObject {
  Q_CLASS(tScreenCaptureDevice, tQObject)
public:
  // Registers "ScreenShot" with the console.
  void Init() override;
  // Takes "ScreenShot" back, from a console that still exists.
  void Done() override;

  virtual void ScreenShotC(const std::string& Param) = 0;
  // Called by the render device when a frame is finished, just before it is
  // presented: the one moment the frame is defined in the buffer drawn into.
  virtual void FramePresenting() {}

  // engine.ini's [Renderer] ScreenshotsExtension, ".bmp" when it is empty;
  // read for every shot.
  static std::string ConfiguredExtension();
  // Ends the start, naming the setting and the formats there are, when no
  // bitmap loader saves the configured extension: the engine checks it once
  // the packages (which may add a format) are loaded, rather than leave it
  // to the player's first screenshot.
  static void RefuseUnsavableExtension();

private:
  tRegistrations Registrations;
};
