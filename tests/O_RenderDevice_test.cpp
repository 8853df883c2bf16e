// The render device's own behaviour: a new device's state, the frame counters
// that BeginFrame starts at zero, and Done reaching the concrete device's
// DestroyRenderingContext.
#include "O_RenderDevice.h"

#include <gtest/gtest.h>

#include "StandInRenderDevice.h"

namespace {

class tCountingDevice : public tStandInRenderDevice {
  Q_CLASS(tCountingDevice, tStandInRenderDevice)
public:
  void DestroyRenderingContext() override { ++*Destroyed; }
  int* Destroyed = nullptr;
};
Q_DEFINE_CLASS(tCountingDevice, tStandInRenderDevice)

TEST(RenderDevice, StartsWithoutContextCountersOrHelpers) {
  auto* D = new tCountingDevice;
  D->ContextExist = true;  // what Init must reset, whatever the object held
  D->R_Vertices = 7;
  D->MProjection_Matrix(1, 2) = 5;
  D->Init();
  EXPECT_FALSE(D->ContextExist);
  EXPECT_EQ(D->VerticesRendered(), 0);
  EXPECT_EQ(D->VertexArrayManager, nullptr);
  EXPECT_EQ(D->GeometryServer, nullptr);
  for (int R = 1; R <= 4; ++R)
    for (int C = 1; C <= 4; ++C) EXPECT_EQ(D->MProjection_Matrix(R, C), R == C ? 1.0f : 0.0f);
  int Destroyed = 0;
  D->Destroyed = &Destroyed;
  tQObject::DisposeObject(D);
}

TEST(RenderDevice, BeginFrameStartsTheCountersAtZero) {
  auto* D = NewObject<tCountingDevice>();
  int Destroyed = 0;
  D->Destroyed = &Destroyed;
  D->R_Vertices = 1200;
  D->R_Triangles = 400;
  D->BeginFrame(QRT_BACKBUFFER);
  EXPECT_EQ(D->VerticesRendered(), 0);
  EXPECT_EQ(D->TrianglesRendered(), 0);
  tQObject::DisposeObject(D);
}

TEST(RenderDevice, DisposingDestroysTheConcreteDevicesContext) {
  int Destroyed = 0;
  auto* D = NewObject<tCountingDevice>();
  D->Destroyed = &Destroyed;
  tQObject::DisposeObject(D);
  EXPECT_EQ(Destroyed, 1);
}

}  // namespace
