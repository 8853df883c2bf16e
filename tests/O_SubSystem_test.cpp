/*
 * Drives an input device whose frame methods do nothing, once set up by hand without registration
 * and once made through NewObject with no engine there to register with.
 */
#include "O_SubSystem.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

class tIdleDevice : public tInputDevice {
  Q_CLASS(tIdleDevice, tInputDevice)
public:
  void Tick(float) override {}
  void RenderFrame() override {}
};
Q_DEFINE_CLASS(tIdleDevice, tInputDevice)

TEST(SubSystem, DeviceWithoutRegistrationKeepsKeyStates) {
  auto* Device = new tIdleDevice;
  Device->Init(SUBSYS_DONTAUTOREGISTER);
  EXPECT_FALSE(Device->Registered);
  EXPECT_EQ(Device->GetPriorityClass(), PCLASS_DONTCARE);
  for (int K = 0; K < 256; ++K) EXPECT_FALSE(Device->IsKeyDown(static_cast<uint8_t>(K))) << K;
  Device->SendKey(65, true);
  Device->SendKey(255, true);
  // Only 255, the last code a uint8_t holds, is released; 65 must stay down, so one key's change
  // leaves the other alone.
  Device->SendKey(255, false);
  EXPECT_TRUE(Device->IsKeyDown(65));
  EXPECT_FALSE(Device->IsKeyDown(255));

  tSubSystemsList List;
  List.Init();
  List.Add(Device);
  // Positions in the list count from 1.
  EXPECT_EQ(List.Get(1), Device);
  List.Done();
  tQObject::DisposeObject(Device);
}

TEST(SubSystem, AutoRegistrationNeedsTheEngine) {
  const auto R = ExpectFatal([] { NewObject<tIdleDevice>(); }, "Fatal error:\nEngine not found\r\n");
  EXPECT_NE(R.Err.find("tSubSystem.Init()"), std::string::npos) << R.Err;
}

}  // namespace
