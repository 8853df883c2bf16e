// The null world, camera and atmosphere: what the engine has before a level
// exists, made by the real linker from the engine's class table.
#include "N_World.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "N_Atmosphere.h"
#include "N_Camera.h"
#include "WorldTestClasses.h"

namespace {

using tLines = std::vector<std::string>;
using NullWorldTest = WorldTest;

TEST_F(NullWorldTest, AnEffectMadeBeforeAnyLevelEndsAndIsDisposed) {
  Make("tTestActor", "a 1");   // actors wait for a level
  Make("tTestEffect", "click 2");
  ASSERT_TRUE(E->World->DynamicCast("tNullWorld"));
  tWorld* W = E->World;
  W->Tick(0.01f);
  W->RenderFrame();  // draws nothing
  EXPECT_EQ(WorldEvents, tLines{"update click"});
  W->Tick(0.01f);
  EXPECT_EQ(WorldEvents, (tLines{"update click", "update click", "done click"}));
  EXPECT_TRUE(W->Effects.IsEmpty());
  EXPECT_EQ(Names(W->Actors), tLines{"a"});
}

TEST_F(NullWorldTest, WeatherHandedToTheNullAtmosphereIsDisposedAtOnce) {
  Make("tTestWeather", "14");  // the result is not used: the object is gone
  EXPECT_EQ(WorldEvents, tLines{"done weather 14"});
  EXPECT_TRUE(E->World->GetAtmosphere()->DynamicCast("tNullAtmosphere"));
}

TEST_F(NullWorldTest, StandsStillAndLooksNowhere) {
  tWorld* W = E->GetWorld();
  for (int I = 0; I < 1000; ++I) W->Tick(0.01f);
  EXPECT_EQ(W->GetWorldTime(), 1.0f);
  tPlane Water = W->GetWaterlinePlane();
  EXPECT_EQ((std::vector<double>(Water.Equation, Water.Equation + 4)), (std::vector<double>{0, 0, 1, -7}));

  tAtmosphere* A = W->GetAtmosphere();
  EXPECT_EQ(A->GetSunPosition().X, 0);
  EXPECT_EQ(A->GetSunPosition().Z, 0);

  tCamera* C = W->GetCamera();
  // An orbit effect moves the camera: the base keeps the points, the view stays put.
  C->SetCameraPosition({10, 20, 30});
  C->SetViewingDirection({1, 1, 1});
  EXPECT_EQ(C->GetCameraPosition().Y, 20);
  const tVector3 D = C->GetViewingDirection();
  EXPECT_EQ((std::vector<float>{D.X, D.Y, D.Z}), (std::vector<float>{0, 0, 0}));
  const tMatrix4 M = C->GetViewingTransformation();
  for (int R = 0; R < 4; ++R)
    for (int K = 0; K < 4; ++K) EXPECT_EQ(M.M[R][K], R == K ? 1.0f : 0.0f);
}

TEST_F(NullWorldTest, TheCameraCommandsAreSilent) {
  tWorld* W = E->GetWorld();
  Services.TakeShown();
  for (const char* Line : {"FOV", "FOV 90", "ZoomIn", "ZoomOut 3 4", "StopCamera now"})
    Services.TheConsole().SendCommand(Line, true);
  EXPECT_EQ(Services.TakeShown(), tLines{});
  EXPECT_EQ(W->GetCamera()->GetCameraPosition().X, 0);
}

TEST_F(NullWorldTest, CamerasHandTheCommandNamesOver) {
  // Null camera, a new world's null camera, another camera, then a null one
  // again: no duplicate registration and no refused unregistration.
  E->GetWorld();
  Make("tTestWorld");
  Make("tTestCamera");
  EXPECT_EQ(Services.TheConsole().CommandsList.FindCommand("ZoomIn"), nullptr);
  E->World->SetCamera(static_cast<tCamera*>(Make("tNullCamera")));
  EXPECT_NE(Services.TheConsole().CommandsList.FindCommand("ZoomIn"), nullptr);
}

TEST_F(NullWorldTest, DisposedAfterTheConsoleItUnregistersNothing) {
  E->GetWorld();
  tConsole* Saved = Console;
  Console = nullptr;  // shut-down order: the console goes before the engine's world
  tQObject::DisposeObject(E->World);
  Console = Saved;
  // The commands stayed with the console, which ends them itself.
  EXPECT_NE(Services.TheConsole().CommandsList.FindCommand("FOV"), nullptr);
}

}  // namespace
