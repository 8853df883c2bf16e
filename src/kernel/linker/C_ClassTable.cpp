/*
 * Fills the linker's class table by handing it one entry after another, each built by the class's
 * own StaticClass. The engine's classes come first, then the game's through RegisterGameClasses,
 * then a last group of engine classes. tObjectsLinker::RegisterClasses makes the call, and it has
 * to come before packages are loaded, because a package class is tied to an ancestor looked up in
 * this table. The calls add table entries only; objects are made from the entries later, by name.
 */
#include "C_ClassTable.h"

#include "A_AtmosphereRenderer.h"
#include "A_Module.h"
#include "A_PCM.h"
#include "A_Source.h"
#include "A_StreamPlayer.h"
#include "A_SubSystem.h"
#include "A_WaveformBuffer.h"
#include "A_Weather.h"
#include "B_BMPLoader.h"
#include "B_DDSLoader.h"
#include "C_Console.h"
#include "C_VarsManager.h"
#include "E_Explosion.h"
#include "E_LensFlare.h"
#include "G_Classes.h"
#include "L_ASELoader.h"
#include "I_Atom.h"
#include "I_BorderPanel.h"
#include "I_Button.h"
#include "I_CheckBox.h"
#include "I_Checkable.h"
#include "I_ComboBox.h"
#include "I_ComboListBox.h"
#include "I_ConsoleHistory.h"
#include "I_ConsoleInputBar.h"
#include "I_Desktop.h"
#include "I_Gauge.h"
#include "I_HorizontalSplitter.h"
#include "I_Icon.h"
#include "I_InputLine.h"
#include "I_ListBox.h"
#include "I_Panel.h"
#include "I_PushButton.h"
#include "I_RadioButton.h"
#include "I_RadioGroup.h"
#include "I_SpinBox.h"
#include "I_Region.h"
#include "I_Responder.h"
#include "I_StaticPanel.h"
#include "I_StaticWidget.h"
#include "I_StdConsole.h"
#include "I_VerticalScroller.h"
#include "I_VerticalSplitter.h"
#include "I_View.h"
#include "I_Window.h"
#include "I_WindowManager.h"
#include "L_QSSLoader.h"
#include "M_OGLMeshResource.h"
#include "M_GenericMathServer.h"
#include "N_AudioSubSystem.h"
#include "N_Atmosphere.h"
#include "N_Camera.h"
#include "N_World.h"
#include "O_Camera.h"
#include "O_AudioSource.h"
#include "O_AudioSubSystem.h"
#include "O_GeometryServer.h"
#include "O_Linker.h"
#include "O_Mesh.h"
#include "O_MathServer.h"
#include "O_OSRenderingLayer.h"
#include "O_Parametrizable.h"
#include "O_RenderDevice.h"
#include "O_Spawnable.h"
#include "O_SubSystem.h"
#include "O_Texture.h"
#include "O_Timer.h"
#include "O_VertexArray.h"
#include "O_WaveformResource.h"
#include "Q_QHM.h"
#include "Q_GUI.h"
#include "Q_WAV.h"
#include "R_FreeCamera.h"
#include "R_GeometryServer.h"
#include "R_OGLRenderDevice.h"
#include "R_OGLShaderResource.h"
#include "R_RenderingTargets.h"
#include "R_Textures.h"
#include "RS_ResourcesManager.h"
#include "W_Level.h"
#include "W_VirginForest.h"
#include "WinRenderingLayer.h"
#include "WinTTFManipulator.h"
#include "WinGameEngine.h"
#include "WinTimer.h"

// The engine's classes in one ordered list. The order is part of the engine's
// behaviour: the linker's searches (a family's first class, the loader of a
// file's extension) take the first match in it, a later registration of a
// taken name is a patch of the earlier one, and "EnumClasses" shows it. So a
// new class goes after the classes that those searches must find before it,
// and into the expected list of the class table's test, which holds this order.
void RegisterBuiltInClasses(tLinker& Linker) {
  // This is entry 1 of a freshly initialised table. A search that starts at 1 returns the
  // lowest-numbered member of a family, so this class wins over the later members of each family
  // it belongs to. The constructor kind is chosen line by line here: AddClass copies the entry
  // without checking that choice, so a wrong one passes registration unnoticed.
  Linker.AddClass(tNullAtmosphere::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tNullWorld::StaticClass());
  Linker.AddClass(tCamera::StaticClass());
  Linker.AddClass(tNullCamera::StaticClass());
  Linker.AddClass(tLevel::StaticClass());
  Linker.AddClass(tVirginForest::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tSubSystem::StaticClass());
  Linker.AddClass(tQObject::StaticClass());
  Linker.AddClass(tEngineConsole::StaticClass());
  Linker.AddClass(tEngineVarsManager::StaticClass());
  Linker.AddClass(tResourcesManager::StaticClass());
  Linker.AddClass(tQResourcesManager::StaticClass());
  Linker.AddClass(tRenderDevice::StaticClass());
  Linker.AddClass(tVertexArrayManager::StaticClass());
  Linker.AddClass(tWindowManager::StaticClass());
  Linker.AddClass(tAudioSubSystem::StaticClass());
  Linker.AddClass(tTimer::StaticClass());
  // FindInterface tests a class itself before its ancestors, so this entry also matches a search
  // for its own name. A caller looking for a class it can create has to be ready to step past a
  // base: FindFileLoader does so by skipping entries for which IsClassValid returns false.
  Linker.AddClass(tLoader::StaticClass());
  Linker.AddClass(tMathServer::StaticClass());
  Linker.AddClass(tGeometryServer::StaticClass());
  Linker.AddClass(tVertexArray::StaticClass());
  Linker.AddClass(tOSRenderingLayer::StaticClass());
  Linker.AddClass(tAtmosphere::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tActor::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tWeatherConditions::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tCloudyDay::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tClearDay::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tHellfire::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tStormyDay::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tExplosion::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tLensFlare::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tWinTimer::StaticClass());
  Linker.AddClass(tWinGameEngine::StaticClass());
  Linker.AddClass(tWindowsTTFManipulator::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tBitmapLoader::StaticClass());
  Linker.AddClass(tMeshLoader::StaticClass());
  // FindFileLoader picks this entry for "sky.bmp": the file's extension is turned into ".BMP",
  // which equals the one the class reports. If two loaders of one family report the same
  // extension, the one registered earlier is used. The parent class, tBitmapDecoder, has no line
  // in this function, yet the entry still names it as its ancestor, because an engine class takes
  // that name from its class information and not from the table. Parents therefore need not be
  // registered before their children.
  Linker.AddClass(tBMPLoader::StaticClass());
  Linker.AddClass(tDDSLoader::StaticClass());
  Linker.AddClass(tQHMLoader::StaticClass());
  Linker.AddClass(tQSSLoader::StaticClass());
  Linker.AddClass(tASELoader::StaticClass());
  Linker.AddClass(tGUILoader::StaticClass());
  Linker.AddClass(tGUIAtom::StaticClass());
  Linker.AddClass(tGUIResponder::StaticClass());
  // Regions and views are made from a layout with their parameter string.
  Linker.AddClass(tGUIRegion::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIView::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIDesktop::StaticClass());
  // Lookups by name turn the wanted name into upper case, and AddClass stores names the same way,
  // so "tGUIPanel" and "TGUIPANEL" both lead to this entry. Two classes whose names differ only in
  // case would count as one name and collide.
  Linker.AddClass(tGUIPanel::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIBorderPanel::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIStaticPanel::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIVerticalSplitter::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIHorizontalSplitter::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIWindow::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIIcon::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIButton::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIPushButton::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIRadioButton::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIRadioGroup::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUICheckBox::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIStaticWidget::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIInputLine::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIVerticalScroller::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUISpinBox::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIComboBox::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIListBox::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIComboListBox::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIGauge::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIConsoleHistory::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIConsoleInputBar::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tGUIStdConsole::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tPrimaryRenderingTarget::StaticClass());
  Linker.AddClass(tOGLRenderDevice::StaticClass());
  Linker.AddClass(tRGeometryServer::StaticClass());
  Linker.AddClass(tWindowsRenderingLayer::StaticClass());
  Linker.AddClass(tFreeCamera::StaticClass());
  Linker.AddClass(tAtmosphereRenderer::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tAudioSource::StaticClass(CT_SpawnableConstructor));
  Linker.AddClass(tAudioLoader::StaticClass());
  // A package class can expand only what the table holds. The linker climbs from it to the nearest
  // ancestor registered as the engine's, so if a class loses its line here, its package
  // descendants are recorded as expanding the next registered ancestor further up, and loading
  // stops if there is none.
  Linker.AddClass(tAudioSystem::StaticClass());
  Linker.AddClass(tSource::StaticClass());
  Linker.AddClass(tWAVLoader::StaticClass());
  Linker.AddClass(tStreamPlayer::StaticClass());
  Linker.AddClass(tModulePlayer::StaticClass());
  Linker.AddClass(tPCMPlayer::StaticClass());
  Linker.AddClass(tOGGPlayer::StaticClass());
  Linker.AddClass(tMP3Player::StaticClass());
  Linker.AddClass(tXMPlayer::StaticClass());
  Linker.AddClass(tITPlayer::StaticClass());
  Linker.AddClass(tMIDPlayer::StaticClass());
  Linker.AddClass(tMODPlayer::StaticClass());
  Linker.AddClass(tS3MPlayer::StaticClass());
  Linker.AddClass(tGenericMathServer::StaticClass());
  // This is entry 93 and tAudioSystem is entry 79, so a search from the start of a family that
  // holds both meets tAudioSystem first. Swapping the two lines would reverse that choice without
  // any message.
  Linker.AddClass(tNullAudioSubSystem::StaticClass());
  // The game's classes, in the game's own order.
  RegisterGameClasses(Linker);
  // The classes the render device makes by name: its textures, shaders and meshes.
  Linker.AddClass(t2DTexture::StaticClass());
  // The numbers of the entries from here on depend on how many classes the game has registered, so
  // they should be reached by name and not by a fixed number. The game must leave these names free
  // as well: if it had taken one, the engine's own registration here would be the duplicate and
  // would end the start.
  Linker.AddClass(t3DTexture::StaticClass());
  Linker.AddClass(tCubeTexture::StaticClass());
  Linker.AddClass(tOGLShaderResource::StaticClass());
  // Instantiating a name that is absent from the table is fatal, so a class made by name needs its
  // line even if no other code here refers to it. This function makes 99 registrations itself,
  // which leaves 901 of the linker's 1000 places for the classes of the game and the packages.
  Linker.AddClass(tOGLMeshResource::StaticClass());
  // The common base of check boxes and radio buttons, made by name only to be refused.
  Linker.AddClass(tGUICheckable::StaticClass(CT_SpawnableConstructor));
}
