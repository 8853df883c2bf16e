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

// The order is part of the engine's behaviour: keep new classes at their place
// in it (the number is each class's position in the engine's full table).
void RegisterBuiltInClasses(tLinker& Linker) {
  Linker.AddClass(tNullAtmosphere::StaticClass(CT_SpawnableConstructor));      // 1
  Linker.AddClass(tNullWorld::StaticClass());                                  // 2
  Linker.AddClass(tCamera::StaticClass());                                     // 3
  Linker.AddClass(tNullCamera::StaticClass());                                 // 4
  Linker.AddClass(tLevel::StaticClass());                                      // 5
  Linker.AddClass(tVirginForest::StaticClass(CT_SpawnableConstructor));        // 6
  Linker.AddClass(tSubSystem::StaticClass());                                  // 7
  Linker.AddClass(tQObject::StaticClass());                                    // 8
  Linker.AddClass(tEngineConsole::StaticClass());                              // 9
  Linker.AddClass(tEngineVarsManager::StaticClass());                          // 10
  Linker.AddClass(tResourcesManager::StaticClass());                           // 11
  Linker.AddClass(tQResourcesManager::StaticClass());                          // 12
  Linker.AddClass(tRenderDevice::StaticClass());                               // 13
  Linker.AddClass(tVertexArrayManager::StaticClass());                         // 14
  Linker.AddClass(tWindowManager::StaticClass());                              // 15
  Linker.AddClass(tAudioSubSystem::StaticClass());                             // 16
  Linker.AddClass(tTimer::StaticClass());                                      // 17
  Linker.AddClass(tLoader::StaticClass());                                     // 18
  Linker.AddClass(tMathServer::StaticClass());                                 // 19
  Linker.AddClass(tGeometryServer::StaticClass());                             // 20
  Linker.AddClass(tVertexArray::StaticClass());                                // 21
  Linker.AddClass(tOSRenderingLayer::StaticClass());                           // 22
  Linker.AddClass(tAtmosphere::StaticClass(CT_SpawnableConstructor));          // 23
  Linker.AddClass(tActor::StaticClass(CT_SpawnableConstructor));               // 24
  Linker.AddClass(tWeatherConditions::StaticClass(CT_SpawnableConstructor));   // 25
  Linker.AddClass(tCloudyDay::StaticClass(CT_SpawnableConstructor));           // 26
  Linker.AddClass(tClearDay::StaticClass(CT_SpawnableConstructor));            // 27
  Linker.AddClass(tHellfire::StaticClass(CT_SpawnableConstructor));            // 28
  Linker.AddClass(tStormyDay::StaticClass(CT_SpawnableConstructor));           // 29
  Linker.AddClass(tExplosion::StaticClass(CT_SpawnableConstructor));           // 30
  Linker.AddClass(tLensFlare::StaticClass(CT_SpawnableConstructor));           // 31
  Linker.AddClass(tWinTimer::StaticClass());                                   // 32
  Linker.AddClass(tWinGameEngine::StaticClass());                              // 33
  Linker.AddClass(tWindowsTTFManipulator::StaticClass(CT_SpawnableConstructor));  // 34
  Linker.AddClass(tBitmapLoader::StaticClass());                               // 35
  Linker.AddClass(tMeshLoader::StaticClass());                                 // 36
  Linker.AddClass(tBMPLoader::StaticClass());                                  // 37
  Linker.AddClass(tDDSLoader::StaticClass());                                  // 38
  Linker.AddClass(tQHMLoader::StaticClass());                                  // 39
  Linker.AddClass(tQSSLoader::StaticClass());                                  // 40
  Linker.AddClass(tASELoader::StaticClass());                                  // 41
  Linker.AddClass(tGUILoader::StaticClass());                                  // 42
  Linker.AddClass(tGUIAtom::StaticClass());                                    // 43
  Linker.AddClass(tGUIResponder::StaticClass());                               // 44
  // Regions and views are made from a layout with their parameter string.
  Linker.AddClass(tGUIRegion::StaticClass(CT_SpawnableConstructor));           // 45
  Linker.AddClass(tGUIView::StaticClass(CT_SpawnableConstructor));             // 46
  Linker.AddClass(tGUIDesktop::StaticClass());                                 // 47
  Linker.AddClass(tGUIPanel::StaticClass(CT_SpawnableConstructor));            // 48
  Linker.AddClass(tGUIBorderPanel::StaticClass(CT_SpawnableConstructor));      // 49
  Linker.AddClass(tGUIStaticPanel::StaticClass(CT_SpawnableConstructor));      // 50
  Linker.AddClass(tGUIVerticalSplitter::StaticClass(CT_SpawnableConstructor)); // 51
  Linker.AddClass(tGUIHorizontalSplitter::StaticClass(CT_SpawnableConstructor));// 52
  Linker.AddClass(tGUIWindow::StaticClass(CT_SpawnableConstructor));           // 53
  Linker.AddClass(tGUIIcon::StaticClass(CT_SpawnableConstructor));             // 54
  Linker.AddClass(tGUIButton::StaticClass(CT_SpawnableConstructor));           // 55
  Linker.AddClass(tGUIPushButton::StaticClass(CT_SpawnableConstructor));       // 56
  Linker.AddClass(tGUIRadioButton::StaticClass(CT_SpawnableConstructor));      // 57
  Linker.AddClass(tGUIRadioGroup::StaticClass(CT_SpawnableConstructor));       // 58
  Linker.AddClass(tGUICheckBox::StaticClass(CT_SpawnableConstructor));         // 59
  Linker.AddClass(tGUIStaticWidget::StaticClass(CT_SpawnableConstructor));     // 60
  Linker.AddClass(tGUIInputLine::StaticClass(CT_SpawnableConstructor));        // 61
  Linker.AddClass(tGUIVerticalScroller::StaticClass(CT_SpawnableConstructor)); // 62
  Linker.AddClass(tGUISpinBox::StaticClass(CT_SpawnableConstructor));          // 63
  Linker.AddClass(tGUIComboBox::StaticClass(CT_SpawnableConstructor));         // 64
  Linker.AddClass(tGUIListBox::StaticClass(CT_SpawnableConstructor));          // 65
  Linker.AddClass(tGUIComboListBox::StaticClass(CT_SpawnableConstructor));     // 66
  Linker.AddClass(tGUIGauge::StaticClass(CT_SpawnableConstructor));            // 67
  Linker.AddClass(tGUIConsoleHistory::StaticClass(CT_SpawnableConstructor));   // 68
  Linker.AddClass(tGUIConsoleInputBar::StaticClass(CT_SpawnableConstructor));  // 69
  Linker.AddClass(tGUIStdConsole::StaticClass(CT_SpawnableConstructor));       // 70
  Linker.AddClass(tPrimaryRenderingTarget::StaticClass());                     // 71
  Linker.AddClass(tOGLRenderDevice::StaticClass());                            // 72
  Linker.AddClass(tRGeometryServer::StaticClass());                            // 73
  Linker.AddClass(tWindowsRenderingLayer::StaticClass());                      // 74
  Linker.AddClass(tFreeCamera::StaticClass());                                 // 75
  Linker.AddClass(tAtmosphereRenderer::StaticClass(CT_SpawnableConstructor));  // 76
  Linker.AddClass(tAudioSource::StaticClass());                                // 77
  Linker.AddClass(tAudioLoader::StaticClass());                                // 78
  Linker.AddClass(tAudioSystem::StaticClass());                                // 79
  Linker.AddClass(tSource::StaticClass());                                     // 80
  Linker.AddClass(tWAVLoader::StaticClass());                                  // 81
  Linker.AddClass(tStreamPlayer::StaticClass());                               // 82
  Linker.AddClass(tModulePlayer::StaticClass());                               // 83
  Linker.AddClass(tPCMPlayer::StaticClass());                                  // 84
  Linker.AddClass(tOGGPlayer::StaticClass());                                  // 85
  Linker.AddClass(tMP3Player::StaticClass());                                  // 86
  Linker.AddClass(tXMPlayer::StaticClass());                                   // 87
  Linker.AddClass(tITPlayer::StaticClass());                                   // 88
  Linker.AddClass(tMIDPlayer::StaticClass());                                  // 89
  Linker.AddClass(tMODPlayer::StaticClass());                                  // 90
  Linker.AddClass(tS3MPlayer::StaticClass());                                  // 91
  Linker.AddClass(tGenericMathServer::StaticClass());                          // 92
  Linker.AddClass(tNullAudioSubSystem::StaticClass());                         // 93
  RegisterGameClasses(Linker);
  // Outside the numbered table: the render device makes its textures and
  // shaders and meshes by name.
  Linker.AddClass(t2DTexture::StaticClass());
  Linker.AddClass(t3DTexture::StaticClass());
  Linker.AddClass(tCubeTexture::StaticClass());
  Linker.AddClass(tOGLShaderResource::StaticClass());
  Linker.AddClass(tOGLMeshResource::StaticClass());
  // The common base of check boxes and radio buttons, made by name only to be refused.
  Linker.AddClass(tGUICheckable::StaticClass(CT_SpawnableConstructor));
}
