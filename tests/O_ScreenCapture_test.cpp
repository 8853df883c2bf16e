// The capture device's console command against the real console: it runs the
// concrete device's ScreenShotC and leaves with the device.
#include "O_ScreenCapture.h"

#include <gtest/gtest.h>

#include "C_Console.h"
#include "Globals.h"

namespace {

class tRecordingCapture : public tScreenCaptureDevice {
  Q_CLASS(tRecordingCapture, tScreenCaptureDevice)
public:
  void ScreenShotC(const std::string& Param) override { Params.push_back(Param); }
  std::vector<std::string> Params;
};
Q_DEFINE_CLASS(tRecordingCapture, tScreenCaptureDevice)

TEST(ScreenCapture, ScreenShotCommandLivesWithTheDevice) {
  auto* C = NewObject<tEngineConsole>();
  Console = C;
  auto* D = NewObject<tRecordingCapture>();
  C->SendCommand("ScreenShot big", true);
  EXPECT_EQ(D->Params, std::vector<std::string>{"big"});
  tQObject::DisposeObject(D);
  EXPECT_EQ(C->CommandsList.FindCommand("SCREENSHOT"), nullptr);
  tQObject::DisposeObject(Console);
}

}  // namespace
