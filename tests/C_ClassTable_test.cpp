#include "C_ClassTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "Globals.h"
#include "Utils.h"

namespace class_table_test {

// The engine's classes in the order the linker must hold them, each marked
// " *" when it is registered with the spawnable constructor (made with its
// parameter string). Abstract classes are in it too: they name the families
// whose first class the linker's searches take.
const std::vector<std::string> EngineClasses = {
    "tNullAtmosphere *", "tNullWorld", "tCamera", "tNullCamera", "tLevel", "tVirginForest *", "tSubSystem",
    "tQObject", "tEngineConsole", "tEngineVarsManager", "tResourcesManager", "tQResourcesManager", "tRenderDevice",
    "tVertexArrayManager", "tWindowManager", "tAudioSubSystem", "tTimer", "tLoader", "tMathServer",
    "tGeometryServer", "tVertexArray", "tOSRenderingLayer", "tAtmosphere *", "tActor *", "tWeatherConditions *",
    "tCloudyDay *", "tClearDay *", "tHellfire *", "tStormyDay *", "tExplosion *", "tLensFlare *", "tWinTimer",
    "tWinGameEngine", "tWindowsTTFManipulator *", "tBitmapLoader", "tMeshLoader", "tBMPLoader", "tDDSLoader",
    "tQHMLoader", "tQSSLoader", "tASELoader", "tGUILoader", "tGUIAtom", "tGUIResponder", "tGUIRegion *",
    "tGUIView *", "tGUIDesktop", "tGUIPanel *", "tGUIBorderPanel *", "tGUIStaticPanel *", "tGUIVerticalSplitter *",
    "tGUIHorizontalSplitter *", "tGUIWindow *", "tGUIIcon *", "tGUIButton *", "tGUIPushButton *",
    "tGUIRadioButton *", "tGUIRadioGroup *", "tGUICheckBox *", "tGUIStaticWidget *", "tGUIInputLine *",
    "tGUIVerticalScroller *", "tGUISpinBox *", "tGUIComboBox *", "tGUIListBox *", "tGUIComboListBox *",
    "tGUIGauge *", "tGUIConsoleHistory *", "tGUIConsoleInputBar *", "tGUIStdConsole *", "tPrimaryRenderingTarget",
    "tOGLRenderDevice", "tRGeometryServer", "tWindowsRenderingLayer", "tFreeCamera", "tAtmosphereRenderer *",
    "tAudioSource *", "tAudioLoader", "tAudioSystem", "tSource", "tWAVLoader", "tStreamPlayer", "tModulePlayer",
    "tPCMPlayer", "tOGGPlayer", "tMP3Player", "tXMPlayer", "tITPlayer", "tMIDPlayer", "tMODPlayer", "tS3MPlayer",
    "tGenericMathServer", "tNullAudioSubSystem"
};

// The game's table, which the engine's calls after its own classes.
const std::vector<std::string> GameClasses = {
    "tPickup *", "tCreditsPickup *", "tMeshActor *", "tAirplaneActor *", "tAnnouncer *", "tLostTheMatchAnnouncer *",
    "tPursuitPlane *", "tBiplane *", "tGUIAboutBox *", "tGUI3DModel *", "tMipTerrain *", "tHeightMapResource",
    "tParticleProjectile *", "tShellProjectile *", "tPlasmaProjectile *", "tRailShaft *", "tWeapon *",
    "tPulseGun *", "tPlasmaGun *", "tRailGun *", "tFXOrbitCamera *", "tFXInfiniteOrbit *", "tBoxActor *",
    "tMusicSwitch *"
};

// The classes the render device makes by name, and the common base of check
// boxes and radio buttons, made by name only to be refused.
const std::vector<std::string> ByNameClasses = {
    "t2DTexture", "t3DTexture", "tCubeTexture", "tOGLShaderResource", "tOGLMeshResource", "tGUICheckable *"
};

// Each registered class of Linker as the lists above write it, in registration order.
std::vector<std::string> Registered(const tObjectsLinker& Linker) {
  std::vector<std::string> Names;
  for (int32_t N = 1; N <= Linker.GetActiveClasses(); ++N) {
    const tQClass& Class = Linker.GetClassEntry(N);
    const int32_t Constructor = Class.ClassConstructor;  // a copy: the field is packed
    Names.push_back(Class.ClassName.Get() + (Constructor == CT_SpawnableConstructor ? " *" : ""));
  }
  return Names;
}

TEST(ClassTable, RegistersTheClassesInTheEngineOrder) {
  tObjectsLinker* L = new tObjectsLinker;
  L->Init();
  Linker = L;
  L->RegisterClasses();

  std::vector<std::string> Expected;
  for (const std::vector<std::string>* Part : {&EngineClasses, &GameClasses, &ByNameClasses})
    for (const std::string& Name : *Part) Expected.push_back(UpCaseStr(Name));
  EXPECT_EQ(EngineClasses.size(), 93u);
  const std::vector<std::string> Actual = Registered(*L);
  EXPECT_EQ(Actual.size(), Expected.size());
  const auto [A, E] = std::mismatch(Actual.begin(), Actual.end(), Expected.begin(), Expected.end());
  if (A != Actual.end() || E != Expected.end())
    ADD_FAILURE() << "the first difference is at place " << (A - Actual.begin()) + 1 << ": registered "
                  << (A != Actual.end() ? *A : "nothing") << ", expected " << (E != Expected.end() ? *E : "nothing");

  tQObject* Obj = L;
  tQObject::DisposeObject(Obj);
  Linker = nullptr;
}

}  // namespace class_table_test
