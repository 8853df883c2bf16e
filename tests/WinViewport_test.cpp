// The SDL window of the engine under Xvfb: real windows opened, events pushed
// through SDL's queue and handed to the window procedure the way the main loop
// does, key codes checked at a recording input device, and the pointer moved
// through the X server as another program moves it.
#include "RunsAlone.h"
#include "WinViewport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "Globals.h"
#include "RecordingEngine.h"
#include "TestEnvironment.h"
#include "TestConsole.h"
#include "TestViewport.h"

// Run alone: they move the X server's one pointer.
RUNS_ALONE("WinViewport.TracksTheCursor*:WinViewport.FollowsThePointer*:WinViewport.AMoveThatTheWarpUndid*");

namespace {

using tKeyEvent = std::pair<int, bool>;  // code, pressed

// Records every key it is sent, and checks that its key's state was set first.
class tRecordingDevice : public tInputDevice {
  Q_CLASS(tRecordingDevice, tInputDevice)
public:
  void SendKey(uint8_t Key, bool Pressed) override {
    KeysSetFirst = KeysSetFirst && IsKeyDown(Key) == Pressed;
    Sent.push_back({Key, Pressed});
    tInputDevice::SendKey(Key, Pressed);
  }
  void Tick(float) override {}
  void RenderFrame() override {}

  std::vector<tKeyEvent> Sent;
  bool KeysSetFirst = true;
};
Q_DEFINE_CLASS(tRecordingDevice, tInputDevice)

// Marks the window events the tests push, so that focus changes the X server
// itself reports do not disturb them.
constexpr Sint32 PushedMark = 0x5157;

class WinViewport : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // One connection to the X server for the whole suite: every viewport takes
    // and gives back a counted share of it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    TestEngine = NewObject<tRecordingEngine>();
    Engine = TestEngine;
    Device = new tRecordingDevice;  // not registered: the engine's list stays the viewport's
    Device->Init(SUBSYS_DONTAUTOREGISTER);
  }
  void TearDown() override {
    if (Viewport) tQObject::DisposeObject(Viewport);
    tQObject::DisposeObject(Device);
    Engine = nullptr;
    tQObject::DisposeObject(TestEngine);
  }

  void Open(tViewportParams* Params, tViewportLocation Location = VL_LeftUpper) {
    Viewport = NewObject<tWinViewport>(Params);
    Viewport->OpenViewport("Quendarvik 3D Engine", Location);
    Window = static_cast<SDL_Window*>(Viewport->GetWindow());
    ASSERT_NE(Window, nullptr);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Polls the queue like the main loop; returns the event types seen.
  std::vector<Uint32> Pump() {
    std::vector<Uint32> Types;
    SDL_Event E;
    while (SDL_PollEvent(&E)) {
      if (E.type == SDL_WINDOWEVENT && E.window.data1 != PushedMark) continue;
      Types.push_back(E.type);
      WindowProcedure(E);
    }
    return Types;
  }

  std::vector<tKeyEvent> TakeSent() {
    Pump();
    return std::exchange(Device->Sent, {});
  }

  void PushKey(SDL_Scancode Scan, SDL_Keycode Sym, bool Down) {
    SDL_Event E = {};
    E.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    E.key.windowID = SDL_GetWindowID(Window);
    E.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    E.key.keysym.scancode = Scan;
    E.key.keysym.sym = Sym;
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
  }
  void PushButton(Uint8 Button, Uint8 Clicks, bool Down) {
    SDL_Event E = {};
    E.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    E.button.windowID = SDL_GetWindowID(Window);
    E.button.button = Button;
    E.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
    E.button.clicks = Clicks;
    SDL_GetMouseState(&E.button.x, &E.button.y);
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
  }
  void PushWheel(Sint32 Y, Uint32 Direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event E = {};
    E.type = SDL_MOUSEWHEEL;
    E.wheel.windowID = SDL_GetWindowID(Window);
    E.wheel.y = Y;
    E.wheel.direction = Direction;
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
  }
  void PushWindowEvent(SDL_WindowEventID Id) {
    SDL_Event E = {};
    E.type = SDL_WINDOWEVENT;
    E.window.windowID = SDL_GetWindowID(Window);
    E.window.event = Id;
    E.window.data1 = PushedMark;
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
  }

  bool LogHas(const std::string& Line) {
    const auto Lines = TestLogLines();
    return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Line) != std::string::npos; });
  }

  // How often "MoveMouse" is registered with the console: 1 or 0, since the
  // console ends the program on a second registration of a name.
  int MoveMouseCommands() { return Vars.TheConsole().CommandsList.FindCommand("MOVEMOUSE") ? 1 : 0; }

  tScopedTestVars Vars;
  tRecordingEngine* TestEngine = nullptr;
  tRecordingDevice* Device = nullptr;
  tWinViewport* Viewport = nullptr;
  SDL_Window* Window = nullptr;
};

TEST_F(WinViewport, RegistersWithTheEngineAndBindsInvertMouse) {
  Open(MakeViewportParams(640, 480, false, Device));
  ASSERT_EQ(TestEngine->SubSystems.size(), 1u);
  EXPECT_EQ(TestEngine->SubSystems[0], Viewport);
  EXPECT_EQ(Viewport->GetInputDevice(), Device);
  EXPECT_TRUE(Viewport->GetMouseCursorInfo()->InvertMouse);
  Vars->SetVar("InvertMouse", false);
  EXPECT_FALSE(Viewport->GetMouseCursorInfo()->InvertMouse);
  EXPECT_EQ(MoveMouseCommands(), 1);
  tQObject::DisposeObject(Viewport);
  EXPECT_TRUE(TestEngine->SubSystems.empty());
  // Nothing it registered is left.
  EXPECT_EQ(MoveMouseCommands(), 0);
  Vars->SetVar("InvertMouse", true);  // writes no freed field (the sanitizer build checks)
  bool Invert = false;
  Vars->GetVar("InvertMouse", Invert);
  EXPECT_TRUE(Invert);
}

struct tScancodeCase {
  const char* Name;
  SDL_Scancode Scan;
  SDL_Keycode Sym;
  int Code;  // 0: the key sends nothing
};

TEST_F(WinViewport, KeysReachTheInputDeviceAsVirtualKeyCodes) {
  const tScancodeCase Cases[] = {
      {"A", SDL_SCANCODE_A, SDLK_a, 65},
      {"Z", SDL_SCANCODE_Z, SDLK_z, 90},
      {"A where the layout puts it (AZERTY)", SDL_SCANCODE_Q, SDLK_a, 65},
      {"0", SDL_SCANCODE_0, SDLK_0, 48},
      {"1", SDL_SCANCODE_1, SDLK_1, 49},
      {"9", SDL_SCANCODE_9, SDLK_9, 57},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 112},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, 121},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, 123},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, 38},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
      {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
      {"Right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
      {"Left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
      {"Alt (a system key)", SDL_SCANCODE_LALT, SDLK_LALT, 18},
      {"Keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, 101},
      {"Keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
      {"Semicolon", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186},
      {"Back quote", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 192},
      {"Mute (no code)", SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
  };
  Open(MakeViewportParams(320, 240, false, Device));
  for (const tScancodeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PushKey(C.Scan, C.Sym, true);
    if (C.Code == 0) {
      EXPECT_TRUE(TakeSent().empty());
      continue;
    }
    EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{C.Code, true}}));
    EXPECT_TRUE(Device->IsKeyDown(C.Code));
    PushKey(C.Scan, C.Sym, false);
    EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{C.Code, false}}));
    EXPECT_FALSE(Device->IsKeyDown(C.Code));
  }
  EXPECT_TRUE(Device->KeysSetFirst);
}

TEST_F(WinViewport, HeldKeyRepeatsItsPress) {
  Open(MakeViewportParams(320, 240, false, Device));
  PushKey(SDL_SCANCODE_W, SDLK_w, true);
  PushKey(SDL_SCANCODE_W, SDLK_w, true);
  PushKey(SDL_SCANCODE_W, SDLK_w, false);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{87, true}, {87, true}, {87, false}}));
}

struct tButtonCase {
  const char* Name;
  Uint8 Button;
  int Code;  // 0: the button sends nothing
};

TEST_F(WinViewport, MouseButtonsSendTheirCodesOnPressAndRelease) {
  const tButtonCase Cases[] = {
      {"left", SDL_BUTTON_LEFT, 1},   {"right", SDL_BUTTON_RIGHT, 2}, {"middle", SDL_BUTTON_MIDDLE, 4},
      {"first extra", SDL_BUTTON_X1, 7}, {"second extra", SDL_BUTTON_X2, 10},
      {"a sixth button", 6, 0},       {"a ninth button", 9, 0},
  };
  Open(MakeViewportParams(320, 240, false, Device));
  for (const tButtonCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PushButton(C.Button, 1, true);
    PushButton(C.Button, 1, false);
    if (C.Code == 0)
      EXPECT_TRUE(TakeSent().empty());
    else
      EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{C.Code, true}, {C.Code, false}}));
  }
  EXPECT_TRUE(Device->KeysSetFirst);
}

// "SendKey" takes the road of a real key: a demo holds keys with it.
TEST_F(WinViewport, SendKeyCommandPressesAndReleasesAsTheWindowDoes) {
  const struct {
    const char* Line;
    std::vector<tKeyEvent> Sent;
  } Cases[] = {
      {"SendKey VK_V True", {{86, true}}},
      {"SendKey vk_lbutton true", {{1, true}}},
      {"SendKey VK_XBUTTON1 False", {{7, false}}},
      {"SendKey VK_NOSUCHKEY True", {}},
      {"SendKey VK_V Maybe", {}},
      {"SendKey VK_V", {}},
  };
  Open(MakeViewportParams(320, 240, false, Device));
  for (const auto& C : Cases) {
    Vars.TheConsole().SendCommand(C.Line, true);
    EXPECT_EQ(std::exchange(Device->Sent, {}), C.Sent) << C.Line;
  }
  EXPECT_TRUE(Device->KeysSetFirst);
  EXPECT_TRUE(Device->IsKeyDown(86));
  tQObject::DisposeObject(Viewport);
  Viewport = nullptr;
  EXPECT_EQ(Vars.TheConsole().CommandsList.FindCommand("SENDKEY"), nullptr);
}

TEST_F(WinViewport, DoubleClicksSendTheirCodeInPlaceOfTheSecondPress) {
  Open(MakeViewportParams(320, 240, false, Device));
  PushButton(SDL_BUTTON_LEFT, 1, true);
  PushButton(SDL_BUTTON_LEFT, 1, false);
  PushButton(SDL_BUTTON_LEFT, 2, true);
  PushButton(SDL_BUTTON_LEFT, 2, false);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{1, true}, {1, false}, {14, true}, {1, false}}));
  EXPECT_TRUE(Device->IsKeyDown(14)) << "no release follows a double click";

  PushButton(SDL_BUTTON_RIGHT, 1, true);
  PushButton(SDL_BUTTON_RIGHT, 1, false);
  PushButton(SDL_BUTTON_RIGHT, 2, true);
  PushButton(SDL_BUTTON_RIGHT, 2, false);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{2, true}, {2, false}, {15, true}, {2, false}}));

  // A third click in a row is a plain press again.
  PushButton(SDL_BUTTON_LEFT, 3, true);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{1, true}}));
  // The middle button has no double-click code: its second press sends nothing, its release comes.
  PushButton(SDL_BUTTON_MIDDLE, 2, true);
  PushButton(SDL_BUTTON_MIDDLE, 2, false);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{4, false}}));
  // The throttle buttons take a quick second press as a press of their own.
  PushButton(SDL_BUTTON_X1, 2, true);
  PushButton(SDL_BUTTON_X1, 2, false);
  PushButton(SDL_BUTTON_X2, 2, true);
  PushButton(SDL_BUTTON_X2, 2, false);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{7, true}, {7, false}, {10, true}, {10, false}}));
}

TEST_F(WinViewport, WheelSendsPressesOnly) {
  Open(MakeViewportParams(320, 240, false, Device));
  PushWheel(1);
  PushWheel(3);
  PushWheel(-1);
  PushWheel(0);  // a horizontal turn
  PushWheel(1, SDL_MOUSEWHEEL_FLIPPED);
  EXPECT_EQ(TakeSent(), (std::vector<tKeyEvent>{{5, true}, {5, true}, {6, true}, {6, true}}));
  EXPECT_TRUE(Device->IsKeyDown(5));
  EXPECT_TRUE(Device->IsKeyDown(6));
}

TEST_F(WinViewport, KeysFollowTheInputDeviceSet) {
  Open(MakeViewportParams(320, 240, false, Device));
  auto* Other = new tRecordingDevice;
  Other->Init(SUBSYS_DONTAUTOREGISTER);
  Viewport->SetInputDevice(Other);
  EXPECT_EQ(Viewport->GetInputDevice(), Other);
  PushKey(SDL_SCANCODE_B, SDLK_b, true);
  Pump();
  EXPECT_TRUE(Device->Sent.empty());
  EXPECT_EQ(Other->Sent, (std::vector<tKeyEvent>{{66, true}}));
  Viewport->SetInputDevice(Device);
  tQObject::DisposeObject(Other);
}

TEST_F(WinViewport, FocusLossPausesTheEngineAndFocusGainResumesIt) {
  Open(MakeViewportParams(320, 240, false, Device));
  TestEngine->EnginePaused = false;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  EXPECT_TRUE(TestEngine->EnginePaused);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  EXPECT_FALSE(TestEngine->EnginePaused);

  // Without the global engine the change is ignored.
  Engine = nullptr;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pump();
  Engine = TestEngine;
  EXPECT_FALSE(TestEngine->EnginePaused);
}

// The focus the window gets while it is made is handled when it is made, so
// a pause set afterwards (by console.cfg) holds through the next pumps.
TEST_F(WinViewport, FocusGainedWhileTheWindowIsMadeIsHandledThen) {
  TestEngine->EnginePaused = true;
  Viewport = NewObject<tWinViewport>(MakeViewportParams(320, 240, false, Device));
  Viewport->OpenViewport("Quendarvik 3D Engine", VL_LeftUpper);
  EXPECT_FALSE(TestEngine->EnginePaused);
  TestEngine->EnginePaused = true;
  for (int Round = 0; Round < 3; ++Round) {
    SDL_Event E;
    while (SDL_PollEvent(&E)) WindowProcedure(E);
  }
  EXPECT_TRUE(TestEngine->EnginePaused);
}

TEST_F(WinViewport, ClosingTheWindowPostsQuit) {
  Open(MakeViewportParams(320, 240, false, Device));
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(Pump(), (std::vector<Uint32>{SDL_WINDOWEVENT}));
  // The quit message comes behind the events of this round, at the next one.
  const auto Types = Pump();
  EXPECT_NE(std::find(Types.begin(), Types.end(), static_cast<Uint32>(SDL_QUIT)), Types.end());
}

TEST_F(WinViewport, OpensWindowedAtTheLeftUpperCorner) {
  Open(MakeViewportParams(640, 480, false, Device));
  EXPECT_TRUE(Viewport->ViewportOpened);
  EXPECT_EQ(Viewport->GetDeviceContext(), Viewport->GetWindow());
  int X = -1, Y = -1, W = 0, H = 0;
  SDL_GetWindowPosition(Window, &X, &Y);
  SDL_GetWindowSize(Window, &W, &H);
  EXPECT_EQ(X, 0);
  EXPECT_EQ(Y, 0);
  EXPECT_EQ(W, 640);
  EXPECT_EQ(H, 480);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window)), "Quendarvik 3D Engine");
  const Uint32 Flags = SDL_GetWindowFlags(Window);
  EXPECT_TRUE(Flags & SDL_WINDOW_OPENGL);
  EXPECT_TRUE(Flags & SDL_WINDOW_SHOWN);
  EXPECT_FALSE(Flags & SDL_WINDOW_FULLSCREEN);
  EXPECT_FALSE(Flags & SDL_WINDOW_RESIZABLE);
  EXPECT_FALSE(Flags & SDL_WINDOW_BORDERLESS);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_TRUE(LogHas("Trying to create window..."));
  EXPECT_TRUE(LogHas("Window created successfully"));

  // The render device's context: compatibility profile, depth and double buffer as asked.
  SDL_GLContext Context = SDL_GL_CreateContext(Window);
  ASSERT_NE(Context, nullptr) << SDL_GetError();
  int Depth = 0, Double = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &Depth);
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &Double);
  EXPECT_GE(Depth, 24);
  EXPECT_EQ(Double, 1);
  const auto GetString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
  ASSERT_NE(GetString, nullptr);
  EXPECT_NE(GetString(0x1F02 /* GL_VERSION */), nullptr);
  SDL_GL_DeleteContext(Context);

  Viewport->CloseViewport();
  EXPECT_FALSE(Viewport->ViewportOpened);
  EXPECT_EQ(Viewport->GetWindow(), nullptr);
}

TEST_F(WinViewport, OpensCenteredOnTheScreen) {
  Open(MakeViewportParams(800, 600, false, Device), VL_ScreenCentered);
  SDL_Rect Usable = {};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &Usable), 0);
  int X = -1, Y = -1, W = 0, H = 0;
  SDL_GetWindowPosition(Window, &X, &Y);
  SDL_GetWindowSize(Window, &W, &H);
  EXPECT_EQ(X, (Usable.w - 800) / 2);
  EXPECT_EQ(Y, (Usable.h - 600) / 2);
  EXPECT_EQ(Viewport->OriginX, X);
  EXPECT_EQ(Viewport->OriginY, Y);
  EXPECT_EQ(W, 800);
  EXPECT_EQ(H, 600);
}

TEST_F(WinViewport, ReopeningClosesTheFirstWindow) {
  Open(MakeViewportParams(320, 240, false, Device));
  Viewport->OpenViewport("Second", VL_LeftUpper);
  EXPECT_NE(Viewport->GetWindow(), nullptr);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(static_cast<SDL_Window*>(Viewport->GetWindow()))), "Second");
  Viewport->ResizeViewport(MakeViewportParams(400, 300, false, Device));
  int W = 0, H = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(Viewport->GetWindow()), &W, &H);
  EXPECT_EQ(W, 400);
  EXPECT_EQ(H, 300);
  EXPECT_EQ(Viewport->GetMouseCursorInfo()->HalfWidth, 200);
  EXPECT_TRUE(LogHas("Viewport successfuly resized"));
  EXPECT_EQ(MoveMouseCommands(), 1);  // each window took its command back
}

// Full screen: Xvfb offers one display mode, its screen size.
class WinViewportFullScreen : public WinViewport {
protected:
  void SetUp() override {
    WinViewport::SetUp();
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &Desktop), 0) << SDL_GetError();
  }
  // Opens full screen and returns what went to standard output.
  std::string OpenCapturing(tViewportParams* Params) {
    testing::internal::CaptureStdout();
    Open(Params);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  SDL_DisplayMode Desktop = {};
};

TEST_F(WinViewportFullScreen, OfferedModeOpensFullScreen) {
  const std::string Out = OpenCapturing(MakeViewportParams(Desktop.w, Desktop.h, true, Device));
  EXPECT_EQ(Out, "");
  EXPECT_TRUE(Viewport->FullScreen);
  EXPECT_TRUE(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(LogHas("Display mode changed"));
}

TEST_F(WinViewportFullScreen, RefusedModeWhoseDoubledWidthIsOfferedKeepsTheDoubledWidth) {
  ASSERT_EQ(Desktop.w % 2, 0);
  const int Half = Desktop.w / 2;
  const std::string Out = OpenCapturing(MakeViewportParams(Half, Desktop.h, true, Device));
  EXPECT_EQ(Out, std::to_string(Half) + "x" + std::to_string(Desktop.h) + "x32@0Hz\n");
  EXPECT_TRUE(Viewport->FullScreen);
  EXPECT_EQ(Viewport->GetViewportWidth(), Desktop.w);
  EXPECT_TRUE(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN);
}

// Each case opens its viewport in a test of its own: a viewport's settings
// stay bound to their console variables for the rest of the process.
class WinViewportRefusedMode : public WinViewportFullScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(WinViewportRefusedMode, FallsBackToAWindow) {
  // A size the display lacks, or the screen's size at a refresh rate it lacks.
  const bool OddRate = GetParam();
  const int32_t Width = OddRate ? Desktop.w / 2 : 1000, Height = OddRate ? Desktop.h : 700;
  const int32_t Frequency = OddRate ? Desktop.refresh_rate + 7 : 0;
  const std::string Out = OpenCapturing(MakeViewportParams(Width, Height, true, Device, Frequency));
  const std::string Tail = "x" + std::to_string(Height) + "x32@" + std::to_string(Frequency) + "Hz\n";
  EXPECT_EQ(Out, std::to_string(Width) + Tail + std::to_string(Width * 2) + Tail +
                     "The Requested Fullscreen Mode Is Not Supported By Your Video Card.\n");
  EXPECT_FALSE(Viewport->FullScreen);
  EXPECT_EQ(Viewport->GetViewportWidth(), Width);
  EXPECT_FALSE(SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN);
  int W = 0, H = 0;
  SDL_GetWindowSize(Window, &W, &H);
  EXPECT_EQ(W, Width);
  EXPECT_EQ(H, Height);
  EXPECT_TRUE(LogHas("Display mode changed"));
}

INSTANTIATE_TEST_SUITE_P(SizeOrRate, WinViewportRefusedMode, ::testing::Bool());

// One test for both settings: the X server has one pointer, which a second
// test warping it at the same time would move under this one.
TEST_F(WinViewport, TracksTheCursorRelativeToTheCentre) {
  Open(MakeViewportParams(640, 480, false, Device));
  tMouseCursorInformation& M = *Viewport->GetMouseCursorInfo();
  // SDL's window position is that of the client area: no caption or border is added.

  for (const bool InvertMouse : {true, false}) {
    SCOPED_TRACE(InvertMouse ? "InvertMouse true" : "InvertMouse false");
    M.InvertMouse = InvertMouse;
    ASSERT_TRUE(WarpPointer(Window, 10, 10));
    Viewport->CenterMouse();
    Viewport->Tick(0.01f);  // reads the cursor, then moves it to the centre
    EXPECT_EQ(M.MouseX, 10 - 320);
    ASSERT_TRUE(PumpUntilPointerAt(320, 240));
    Viewport->Tick(0.01f);
    EXPECT_EQ(M.MouseX, 0);
    EXPECT_EQ(M.MouseY, 0);
    EXPECT_EQ(M.CenterOffsY, 0);
    Viewport->Tick(0.01f);
    Viewport->Tick(0.01f);
    EXPECT_FALSE(M.MouseMoved);

    ASSERT_TRUE(WarpPointer(Window, 320 + 30, 240 - 40));  // right of and above the centre
    Viewport->Tick(0.01f);
    EXPECT_FALSE(M.MouseMoved) << "the two ticks before saw the same position";
    EXPECT_EQ(M.MouseX, 30);
    EXPECT_EQ(M.CenterOffsX, 30);
    EXPECT_EQ(M.MouseY, -40);
    EXPECT_EQ(M.CenterOffsY, InvertMouse ? -40 : 40);
    EXPECT_EQ(M.OldMouseX, 0);
    Viewport->Tick(0.01f);
    EXPECT_TRUE(M.MouseMoved);
    EXPECT_EQ(M.OldMouseX, 30);
    EXPECT_EQ(M.OldMouseY, -40);
  }
}

// Another program moving the pointer (xdotool, a remote desktop) sends the
// window motion events and no button: every move is seen at the next tick,
// whether it came as XTest input or as a warp (which the window system's
// input extension does not report as motion).
// Another program's connection to the X server (xdotool, a remote desktop),
// through Xlib and XTest loaded by name: their headers define macros (Bool,
// None, Status) that clash with the test framework's names.
class tOtherProgram {
public:
  using tWindow = unsigned long;
  explicit tOtherProgram(SDL_Window* Window) {
    SDL_GetWindowPosition(Window, &WindowX, &WindowY);
    XTest = dlopen("libXtst.so.6", RTLD_NOW);
    if (!XTest) return;
    const auto Resolve = [this](auto& Function, const char* Name) {
      Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(XTest, Name));
      Resolved = Resolved && Function;
    };
    Resolve(OpenDisplay, "XOpenDisplay");
    Resolve(RootWindow, "XDefaultRootWindow");
    Resolve(FakeMotion, "XTestFakeMotionEvent");
    Resolve(WarpPointer, "XWarpPointer");
    Resolve(Sync, "XSync");
    Resolve(CloseDisplay, "XCloseDisplay");
    if (Resolved) Display = OpenDisplay(nullptr);
  }
  ~tOtherProgram() {
    if (Display) CloseDisplay(Display);
    if (XTest) dlclose(XTest);
  }
  tOtherProgram(const tOtherProgram&) = delete;
  tOtherProgram& operator=(const tOtherProgram&) = delete;
  bool Ready() const { return Display != nullptr; }
  // The pointer to pixel (X, Y) of the window, as XTest input or as a warp;
  // done at the X server when this returns.
  void MoveTo(int X, int Y, bool Warped) {
    if (Warped)
      WarpPointer(Display, 0, RootWindow(Display), 0, 0, 0, 0, WindowX + X, WindowY + Y);
    else
      FakeMotion(Display, -1, WindowX + X, WindowY + Y, 0);
    Sync(Display, 0);
  }

private:
  int WindowX = 0, WindowY = 0;
  void* XTest = nullptr;
  void* Display = nullptr;
  bool Resolved = true;
  void* (*OpenDisplay)(const char*) = nullptr;
  tWindow (*RootWindow)(void*) = nullptr;
  int (*FakeMotion)(void*, int, int, int, unsigned long) = nullptr;
  int (*WarpPointer)(void*, tWindow, tWindow, int, int, unsigned, unsigned, int, int) = nullptr;
  int (*Sync)(void*, int) = nullptr;
  int (*CloseDisplay)(void*) = nullptr;
};

TEST_F(WinViewport, FollowsThePointerMovedByAnotherProgramWithoutAClick) {
  Open(MakeViewportParams(640, 480, false, Device));
  tOtherProgram Other(Window);
  ASSERT_TRUE(Other.Ready()) << "no XTest connection to the display";
  tMouseCursorInformation& M = *Viewport->GetMouseCursorInfo();
  const struct {
    bool Warped;
    int X, Y;
  } Moves[] = {{false, 100, 50}, {false, 400, 300}, {true, 120, 60}, {true, 500, 90}, {false, 101, 51}};
  for (const auto& Move : Moves) {
    SCOPED_TRACE(std::string(Move.Warped ? "warped" : "XTest") + " to " + std::to_string(Move.X) + "," +
                 std::to_string(Move.Y));
    Other.MoveTo(Move.X, Move.Y, Move.Warped);
    ASSERT_TRUE(PumpUntilPointerAt(Move.X, Move.Y));
    Viewport->Tick(0.01f);
    EXPECT_EQ(M.MouseX, Move.X - 320);
    EXPECT_EQ(M.MouseY, Move.Y - 240);
  }
  EXPECT_TRUE(Device->Sent.empty());  // no button went with the moves
}

// A move that reached the X server after the events were read and before the
// viewport's warp to the centre undid it still counts, once, when its event is
// read with the warp's: the motion since the last centring is the move's.
TEST_F(WinViewport, AMoveThatTheWarpUndidBeforeItWasReadCountsOnce) {
  Open(MakeViewportParams(640, 480, false, Device));
  tOtherProgram Other(Window);
  ASSERT_TRUE(Other.Ready()) << "no XTest connection to the display";
  tMouseCursorInformation& M = *Viewport->GetMouseCursorInfo();
  ASSERT_TRUE(WarpPointer(Window, 320, 240));
  for (const int Dx : {70, -40, 70}) {
    SCOPED_TRACE(Dx);
    Viewport->CenterMouse();
    Other.MoveTo(320 + Dx, 240 - 30, false);
    Viewport->Tick(0.01f);  // the move is still unread: the warp puts the pointer back
    ASSERT_TRUE(PumpUntilPointerAt(320, 240));
    EXPECT_EQ(M.CenterOffsX, Dx);
    EXPECT_EQ(M.CenterOffsY, -30);  // InvertMouse: a move up is negative
    Viewport->Tick(0.01f);
    EXPECT_EQ(M.CenterOffsX, Dx) << "until the next centring";
  }
  Viewport->CenterMouse();
  EXPECT_EQ(M.CenterOffsX, 0);
  EXPECT_EQ(M.CenterOffsY, 0);
}

// Without the suite's share of SDL's video, so that the viewport starts it
// itself (a child closing the parent's X connection would break the parent's).
class WinViewportWithoutVideo : public WinViewport {
protected:
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
};

TEST_F(WinViewportWithoutVideo, AWindowSystemThatCannotStartEndsWithSDLsReason) {
  ExpectFatal(
      [&] {
        setenv("SDL_VIDEODRIVER", "nosuch", 1);
        Open(MakeViewportParams(640, 480));
      },
      "Unable to start the window system: ");
}

}  // namespace
