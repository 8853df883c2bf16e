/*
 * Drives the user interface in a test window through the engine's own input path and records what
 * arrives. The constructor lays out a game folder, then brings up the linker, settings, resources,
 * window, input device and renderer and, on request, the window manager; the destructor takes them
 * down. Button and Key push SDL events and pass them on to the window procedure before they
 * return. Probe views note the calls they get, the probe input device adds its key lines to the
 * shared GUIEvents, and Frame reads back what was drawn.
 */
#include "TestGUI.h"

#include <algorithm>
#include <filesystem>

#include "C_ClassTable.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "O_Engine.h"
#include "R_GLEntryPoints.h"
#include "R_GeometryServer.h"
#include "R_VertexArrays.h"
#include "StandInRenderDevice.h"
#include "Utils.h"
#include "TestViewport.h"
#include "WinViewport.h"

Q_DEFINE_CLASS(tProbeView, tGUIView)
Q_DEFINE_CLASS(tProbeWindow, tProbeView)

namespace {

// The render device of a child run whose case draws nothing: vertex arrays
// on the heap and the real geometry server, for the widgets that shape theirs
// when they are made.
class tNoDrawingDevice : public tStandInRenderDevice {
  // The two objects are made once the base is initialised and disposed before the base is done,
  // the last made going first.
  Q_CLASS(tNoDrawingDevice, tStandInRenderDevice)
public:
  void Init() override {
    tStandInRenderDevice::Init();
    VertexArrayManager = NewObject<tStdVertexArrayManager>();
    GeometryServer = NewObject<tRGeometryServer>();
  }
  void Done() override {
    DisposeObject(GeometryServer);
    DisposeObject(VertexArrayManager);
    tStandInRenderDevice::Done();
  }
};
Q_DEFINE_CLASS(tNoDrawingDevice, tStandInRenderDevice)

}  // namespace

std::vector<std::string> GUIEvents;

// The swap leaves the shared log empty, so the next call returns just what was added in between.
std::vector<std::string> TakeGUIEvents() {
  std::vector<std::string> Taken;
  Taken.swap(GUIEvents);
  return Taken;
}

namespace {

std::string PointText(tPoint P) { return "(" + Int2Str(P.X) + "," + Int2Str(P.Y) + ")"; }
std::string StateText(bool Pressed) { return Pressed ? " down" : " up"; }

const std::string GUIINIText =
    "[Renderer]\r\nOSRenderingLayer=tWindowsRenderingLayer\r\nPrimaryRenderingTarget=tPrimaryRenderingTarget\r\n"
    "GeometryServer=tRGeometryServer\r\n\r\n[Console]\r\nFont=DejaVu Sans Mono\r\n\r\n"
    "[GUI]\r\nFontManipulator=tWindowsTTFManipulator\r\nDesktop=tGUIDesktop\r\n\r\n"
    "[ResourcesCache]\r\nTexturesCachingDir=Cache\\Textures\\\r\nShadersCachingDir=Cache\\Shaders\\\r\n"
    "WaveformsCachingDir=Cache\\Waveforms\\\r\n";

// The data folder the build generated the binary content into.
std::filesystem::path GeneratedData() { return std::filesystem::path(QUENDRVK_BINARY).parent_path().parent_path(); }

}  // namespace

// Paths are taken relative to Root, not to Folder, so the folder's own name is kept:
// Root/interface/shaders/a.shader lands in the data folder as interface/shaders/a.shader.
// Files.Make makes the folders on the way, but the file system sees the copies only after a
// Mirror.
void tTestGUI::CopyFolder(const std::filesystem::path& Root, const std::string& Folder) {
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root / Folder))
    if (Entry.is_regular_file())
      Files.Make(std::filesystem::relative(Entry.path(), Root).generic_string(), ReadFile(Entry.path()));
}

void tProbeView::Done() {
  // Noted ahead of the base, so this line comes before anything the base's ending causes to be
  // noted.
  Note("Done");
  tGUIView::Done();
}

void tProbeView::AddParameter(const std::string& Param, const std::string& Value) {
  tGUIView::AddParameter(Param, Value);
  Note("Param " + Param + "=" + Value);
  // The names are compared exactly, so a parameter sets a field of the probe only if it arrives in
  // upper case. Other parameters are still noted above and have gone to the base.
  if (Param == "ONKEY") KeyCommand = Value;
  if (Param == "ONTIMER") TimerCommand = Value;
  if (Param == "CONSUMEKEYS") ConsumeKeys = Str2Bool(Value);
  if (Param == "CLOSEME") CloseMe = Str2Bool(Value);
}

tGUIAtom* tProbeView::AddChildAtom(tGUIAtom* Atom) {
  Note("Child " + Atom->GetAtomID());
  return tGUIView::AddChildAtom(Atom);
}

// The drag, resize and mouse overrides let the base act first, so a line in the log means that the
// base has already handled the call.
void tProbeView::GUI_StartDragging(tPoint Pnt) {
  tGUIView::GUI_StartDragging(Pnt);
  Note("StartDragging " + PointText(Pnt));
}

void tProbeView::GUI_StopDragging(tPoint Pnt) {
  tGUIView::GUI_StopDragging(Pnt);
  Note("StopDragging");
}

void tProbeView::GUI_StartResize(tPoint Pnt) {
  tGUIView::GUI_StartResize(Pnt);
  Note("StartResize " + PointText(Pnt));
}

void tProbeView::GUI_StopResize(tPoint Pnt) {
  tGUIView::GUI_StopResize(Pnt);
  Note("StopResize");
}

void tProbeView::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUIView::GUI_MouseLeft(Pnt, KeyState);
  Note("MouseLeft" + StateText(KeyState) + " " + PointText(Pnt));
}

void tProbeView::GUI_MouseRight(tPoint Pnt, bool KeyState) {
  tGUIView::GUI_MouseRight(Pnt, KeyState);
  Note("MouseRight" + StateText(KeyState));
}

// Does not call the base. A press with a KeyCommand notes the key, runs the command and then notes
// "after"; a release is noted but runs nothing. The result is false when the probe is set to
// consume keys.
bool tProbeView::GUI_Key(uint8_t Key, bool KeyState) {
  Note("Key " + Int2Str(Key) + StateText(KeyState));
  if (KeyState && !KeyCommand.empty()) {
    Console->SendCommand(KeyCommand, true);
    // Still this view's own fields: the command must not have freed it.
    Note("after " + KeyCommand);
  }
  return !ConsumeKeys;
}

tGUIMessage tProbeView::GUI_Timer(float DeltaTime) {
  if (!TimerCommand.empty()) {
    // The copy keeps the text for the note below, since TimerCommand is cleared once it has been
    // sent and so does not run again on later ticks.
    const std::string Line = TimerCommand;
    Console->SendCommand(Line, true);
    TimerCommand.clear();
    Note("after " + Line);
  }
  // Tested after the command, so one tick can both run a command and ask for the close. The base's
  // timer is skipped then.
  if (CloseMe) return GUIMSG_REQUEST_CLOSE;
  return tGUIView::GUI_Timer(DeltaTime);
}

void tProbeInputDevice::SendKey(uint8_t Key, bool Pressed) {
  tInputDevice::SendKey(Key, Pressed);
  // PumpUntilReleased searches for exactly this text, so the two must change together. Key 27 let
  // go gives "Old:27 up".
  GUIEvents.push_back("Old:" + Int2Str(Key) + StateText(Pressed));
}

tTestGUI::tTestGUI(bool Start, int32_t WindowWidth, int32_t WindowHeight) {
  GUIEvents.clear();
  Files.Make("StdConfig/engine.ini", GUIINIText);
  Files.Make("shaders/empty.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
  // The interface's shaders as committed, its textures and sounds as the build generated them.
  CopyFolder(std::filesystem::path(QUENDARVIK_SOURCE_DIR "/data"), "interface/shaders");
  CopyFolder(GeneratedData(), "interface/textures");
  CopyFolder(GeneratedData(), "sounds/interface");
  // The tree is read here, so the settings, shaders, textures and sounds have to be written before
  // this line. The INI file below is opened from it.
  Files.Mirror();
  TheLinker = NewObject<tObjectsLinker>();
  Linker = TheLinker;
  RegisterBuiltInClasses(*TheLinker);
  TheLinker->AddClass(tProbeView::StaticClass(CT_SpawnableConstructor));
  TheLinker->AddClass(tProbeWindow::StaticClass(CT_SpawnableConstructor));
  auto* INI = new tQINIFile;
  INI->Init("StdConfig\\engine.ini");
  EngineINI = INI;
  TheResources = NewObject<tQResourcesManager>();
  Resources = TheResources;
  Window.emplace(WindowWidth, WindowHeight);
  Engine->Viewport = Window->Viewport;
  OldDevice = new tProbeInputDevice;
  // Kept from registering itself; it is given to the viewport by hand instead.
  OldDevice->Init(SUBSYS_DONTAUTOREGISTER);
  Window->Viewport->SetInputDevice(OldDevice);
  // A case that draws nothing makes its views on the window's size alone.
  if (ChildRunDrawsNothing()) {
    NoDrawing = NewObject<tNoDrawingDevice>();
    Engine->Renderer = NoDrawing;
    // The manager keeps the views; its desktop, which draws, is not made.
    if (Start) {
      WM = NewObject<tWindowManager>();
      Engine->GUI = WM;
    }
    return;
  }
  Device = NewObject<tOGLRenderDevice>();
  Engine->Renderer = Device;
  Window->Viewport->AttachRenderDevice(Device);
  EngineVars->SetVar("ShowStats", false);  // frames hold the user interface alone
  Window->Viewport->Tick(0.01f);  // the pointer is centred once when the window opens
  // Without Start no manager is made here. Step, MoveMouse and Frame use WM, so a test that wants
  // them calls StartManager first.
  if (Start) StartManager();
}

void tTestGUI::StartManager() {
  WM = NewObject<tWindowManager>();
  // The manager is made the engine's GUI before PostInit, so code that PostInit runs can already
  // reach it there.
  Engine->GUI = WM;
  WM->PostInit();
}

tTestGUI::~tTestGUI() {
  // The manager goes first, while the window, the render device and the resources its views may
  // use still exist. The linker goes last.
  if (WM) tQObject::DisposeObject(WM);
  Engine->GUI = nullptr;
  if (Window->Viewport) Window->Viewport->SetInputDevice(nullptr);
  if (OldDevice) tQObject::DisposeObject(OldDevice);
  Window.reset();
  if (Device) tQObject::DisposeObject(Device);
  if (NoDrawing) tQObject::DisposeObject(NoDrawing);
  Resources = nullptr;
  tQObject::DisposeObject(TheResources);
  DonePlain(EngineINI);
  // A file system made since the linker exists is on its graph: it goes first.
  if (Files.VFS) tQObject::DisposeObject(Files.VFS);
  FileSystem = nullptr;
  Linker = nullptr;
  tQObject::DisposeObject(TheLinker);
}

void tTestGUI::Make(const std::string& Name, const std::string& Text) {
  Files.Make(Name, Text);
  // Mirror disposes the old file system and makes a new one, so a pointer to the earlier one must
  // not be kept across this call.
  Files.Mirror();
}

void tTestGUI::AddGUI(const std::string& Name, const std::string& Text) {
  Make(Name, Text);
  Console->SendCommand("AddGUI " + Name, true);
}

void tTestGUI::Step() {
  // The viewport ticks before the manager, so the manager works on input read in this same step.
  Window->Viewport->Tick(0.01f);
  WM->Tick(0.01f);
}

void tTestGUI::MoveMouse(int32_t X, int32_t Y) {
  // The viewport learns the place from the motion event the warp sends.
  WarpPointer(Window->Window, X, Y);
  // The viewport reports a move on the tick after the one that read it.
  Window->Viewport->Tick(0.01f);
  // With the tick above this makes two viewport ticks but a single manager tick.
  Step();
}

// Empties SDL's queue without ticking the viewport or the manager, so work left to a tick waits
// for Step.
void tTestGUI::PumpEvents() {
  SDL_Event E;
  while (SDL_PollEvent(&E)) WindowProcedure(E);
}

// Waits for a release that may arrive late, pausing 1 ms a round for 5000 rounds, so it gives up
// with false after some five seconds or more. The whole log is searched: an older release of the
// same key ends the wait at once unless TakeGUIEvents has emptied the log before.
bool tTestGUI::PumpUntilReleased(uint8_t Key) {
  const std::string Released = "Old:" + Int2Str(Key) + StateText(false);
  for (int Round = 0; Round < 5000; ++Round) {
    PumpEvents();
    if (std::find(GUIEvents.begin(), GUIEvents.end(), Released) != GUIEvents.end()) return true;
    SDL_Delay(1);
  }
  return false;
}

void tTestGUI::Button(uint8_t SDLButton, bool Pressed, uint8_t Clicks) {
  SDL_Event E = {};
  E.type = Pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  E.button.windowID = SDL_GetWindowID(Window->Window);
  E.button.button = SDLButton;
  E.button.state = Pressed ? SDL_PRESSED : SDL_RELEASED;
  E.button.clicks = Clicks;
  SDL_GetMouseState(&E.button.x, &E.button.y);  // where SDL puts a button of the window system
  SDL_PushEvent(&E);
  PumpEvents();
}

// No tick comes between press and release, so both carry the pointer's present place.
void tTestGUI::Click(uint8_t SDLButton) {
  Button(SDLButton, true);
  Button(SDLButton, false);
}

void tTestGUI::Key(SDL_Scancode Code, bool Pressed) {
  SDL_Event E = {};
  E.type = Pressed ? SDL_KEYDOWN : SDL_KEYUP;
  E.key.windowID = SDL_GetWindowID(Window->Window);
  E.key.state = Pressed ? SDL_PRESSED : SDL_RELEASED;
  // Only the scancode is filled in; the key symbol and the modifiers stay zero.
  E.key.keysym.scancode = Code;
  SDL_PushEvent(&E);
  PumpEvents();
}

// Needs the GL render device and a started manager. The pixels come back row by row with the top
// row first, so the pixel at X, Y is at index Y * Width + X.
std::vector<tRGB8> tTestGUI::Frame() {
  Device->BeginFrame(QRT_BACKBUFFER);
  WM->RenderFrame();
  Device->EndFrame();
  std::vector<tRGB8> Bottom(Width * Height), Top(Width * Height);
  GL.glFinish();
  GL.glReadBuffer(GL_BACK);
  // Rows are packed without padding to match the vector. At GL's default alignment of 4, a row of
  // 5 pixels would take 16 bytes instead of 15.
  GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Bottom.data());
  // GL returns the bottom row first, so the rows are turned over: with a Height of 3, row 0 of Top
  // comes from row 2 of Bottom.
  for (int32_t Y = 0; Y < Height; ++Y)
    std::copy_n(Bottom.begin() + (Height - 1 - Y) * Width, Width, Top.begin() + Y * Width);
  return Top;
}
