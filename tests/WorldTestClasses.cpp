/*
 * Builds and tears down the scene the world tests run in, and gives the test classes their longer
 * bodies. SetUp empties the shared event log, fills a linker with the engine's classes and then
 * the test ones, and installs a recording engine; Make then creates objects by class name.
 */
#include "WorldTestClasses.h"

#include "M_Matrix.h"
#include "M_Vector.h"

std::vector<std::string> WorldEvents;

Q_DEFINE_CLASS(tTestActor, tActor)
Q_DEFINE_CLASS(tTestEffect, tEffect)
Q_DEFINE_CLASS(tTestTerrain, tTerrain)
Q_DEFINE_CLASS(tTestWeather, tWeatherConditions)
Q_DEFINE_CLASS(tTestAtmosphere, tAtmosphere)
Q_DEFINE_CLASS(tTestCamera, tCamera)
Q_DEFINE_CLASS(tTestWorld, tWorld)

void tTestAtmosphere::Done() {
  WorldEvents.push_back("done atmosphere");
  // The atmosphere logs itself before its weather, so the log reads "done atmosphere", then "done
  // weather 14" for hour 14.
  if (Weather) DisposeObject(Weather);
  tAtmosphere::Done();
}

tMatrix4 tTestCamera::GetViewingTransformation() {
  tMatrix4 View = Identity_Matrix4;
  // Negated because the world moves opposite to the camera: from (0, 0, 5), a point there lands on
  // the origin.
  MTranslateMatrixF(&View, -CameraPosition);
  return View;
}

void AddWorldTestClasses(tObjectsLinker& L) {
  for (const tQClass& R : {tTestActor::StaticClass(CT_SpawnableConstructor),
                           tTestEffect::StaticClass(CT_SpawnableConstructor),
                           tTestTerrain::StaticClass(CT_SpawnableConstructor),
                           tTestWeather::StaticClass(CT_SpawnableConstructor),
                           tTestAtmosphere::StaticClass(CT_SpawnableConstructor), tTestCamera::StaticClass(),
                           tTestWorld::StaticClass()})
    L.AddClass(R);
}

void WorldTest::SetUp() {
  WorldEvents.clear();
  L = NewObject<tObjectsLinker>();
  Linker = L;
  L->RegisterClasses();  // the engine's own table: the null world, camera and atmosphere
  AddWorldTestClasses(*L);
  E = NewObject<tRecordingEngine>();
  Engine = E;
}

void WorldTest::TearDown() {
  // The world goes first, while the global Engine and Linker are still set.
  if (E->World) tQObject::DisposeObject(E->World);
  EXPECT_TRUE(E->SubSystems.empty()) << "a world or camera outlived the world";
  Engine = nullptr;
  tQObject::DisposeObject(E);
  Linker = nullptr;
  tQObject::DisposeObject(L);
}

tQObject* WorldTest::Make(const std::string& ClassName, const std::string& Params) {
  return L->InstantiateClassByName(ClassName, Params);
}

std::vector<std::string> Names(const tList& List) {
  std::vector<std::string> Result;
  // List positions count from 1. An object without a test name yields "?", so positions still
  // match.
  for (int32_t N = 1; N <= List.GetTotalItems(); ++N) {
    auto* Named = dynamic_cast<tTestName*>(List.GetObject(N));
    Result.push_back(Named ? Named->Name : "?");
  }
  return Result;
}
