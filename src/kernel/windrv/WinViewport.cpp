#include "WinViewport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Globals.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "Q_KeyCodes.h"
#include "R_RenderingTargets.h"
#include "Utils.h"

Q_DEFINE_CLASS(tWinViewport, tViewport)

namespace {

// The input device the window's key and button events go to (the open viewport's, which SDL's events do not name).
tInputDevice* KeysReceiver = nullptr;

// The name under which a window keeps its viewport (SDL's window data).
constexpr const char* ViewportKey = "tWinViewport";

// Where the pointer is in the window, from its motion events and the
// viewport's own warps; not known before the first of them.
struct {
  bool Known = false;
  int X = 0, Y = 0;
} Pointer;

// Where the last motion event put the pointer, in the order the window
// system moved it: each move is counted from there. A warp is not taken
// into it, since moves made before the warp may still be unread.
struct {
  bool Known = false;
  int X = 0, Y = 0;
} LastMotion;

// The viewport's own warps to the centre whose events are still unread: a
// warp waits for the window system to have moved the pointer, so its motion
// event (when the pointer was elsewhere) lies before the marker the warp
// queues behind it, and each marker read ends one warp.
int32_t WarpsUnread = 0;
Uint32 WarpReadEvent = 0;  // the marker's event type, registered with the first warp

struct tScanToKey {
  SDL_Scancode Scan;
  uint8_t Key;
};

// Physical keys and the virtual-key codes Windows reports for them. Letters and
// the digit row follow a pattern and are filled in by the table builder; left
// and right Shift, Ctrl and Alt report the common codes, as key-down messages do.
constexpr tScanToKey ScanKeys[] = {
    {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9}, {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_MINUS, 189}, {SDL_SCANCODE_EQUALS, 187}, {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_COMMA, 188}, {SDL_SCANCODE_PERIOD, 190}, {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_INSERT, 45}, {SDL_SCANCODE_HOME, 36}, {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_DELETE, 46}, {SDL_SCANCODE_END, 35}, {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_RIGHT, 39}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_DOWN, 40}, {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_KP_PLUS, 107}, {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_KP_0, 96}, {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_KP_COMMA, 108},
    {SDL_SCANCODE_NONUSBACKSLASH, 226}, {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_EXECUTE, 43}, {SDL_SCANCODE_HELP, 47}, {SDL_SCANCODE_SELECT, 41},
    {SDL_SCANCODE_CLEAR, 12}, {SDL_SCANCODE_SYSREQ, 44},
    {SDL_SCANCODE_LCTRL, 17}, {SDL_SCANCODE_RCTRL, 17}, {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16}, {SDL_SCANCODE_LALT, 18}, {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_LGUI, 91}, {SDL_SCANCODE_RGUI, 92},
};

// Virtual-key code by scancode; 0 for keys the engine has no code for.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> ScanToKey = [] {
  std::array<uint8_t, SDL_NUM_SCANCODES> T{};
  for (int I = 0; I < 26; ++I) T[SDL_SCANCODE_A + I] = static_cast<uint8_t>('A' + I);
  for (int I = 0; I < 9; ++I) T[SDL_SCANCODE_1 + I] = static_cast<uint8_t>('1' + I);
  T[SDL_SCANCODE_0] = '0';
  for (int I = 0; I < 12; ++I) T[SDL_SCANCODE_F1 + I] = static_cast<uint8_t>(112 + I);   // F1-F12
  for (int I = 0; I < 12; ++I) T[SDL_SCANCODE_F13 + I] = static_cast<uint8_t>(124 + I);  // F13-F24
  for (int I = 0; I < 9; ++I) T[SDL_SCANCODE_KP_1 + I] = static_cast<uint8_t>(97 + I);  // keypad 1-9
  for (const tScanToKey& K : ScanKeys) T[K.Scan] = K.Key;
  return T;
}();

// Letters take the code of the character the layout puts on the key, as
// Windows does; every other key is known by its position.
uint8_t VirtualKey(const SDL_Keysym& Key) {
  if (Key.sym >= SDLK_a && Key.sym <= SDLK_z) return static_cast<uint8_t>('A' + (Key.sym - SDLK_a));
  if (Key.scancode < 0 || Key.scancode >= SDL_NUM_SCANCODES) return 0;
  return ScanToKey[Key.scancode];
}

// The X display the window system's connection went to, for the message when it is lost.
std::string XDisplayName;

// Xlib calls this when the connection to the X server is gone (the server ended, or closed the
// connection). It must not return, or Xlib ends the program with a line of its own and no trace in the log.
int OnLostXConnection(struct _XDisplay*) {
  static bool Lost = false;
  if (Lost) _exit(255);  // the fatal path met the lost connection once more
  Lost = true;
  Logger->Fatal("Lost the connection to the X display \"" + XDisplayName + "\": the X server ended or closed it");
}

// Why the X display Display cannot be opened, in the system's words; empty when it can be. SDL says only
// that its X11 driver did not start (or falls back to one that shows no window), so the engine asks Xlib
// itself, loaded as SDL loads it.
std::string XDisplayRefusal(const char* Display) {
  using tOpenDisplay = struct _XDisplay* (*)(const char*);
  using tCloseDisplay = int (*)(struct _XDisplay*);
  void* Xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!Xlib) return "libX11.so.6 cannot be loaded";
  const auto OpenDisplay = reinterpret_cast<tOpenDisplay>(dlsym(Xlib, "XOpenDisplay"));
  const auto CloseDisplay = reinterpret_cast<tCloseDisplay>(dlsym(Xlib, "XCloseDisplay"));
  std::string Reason;
  if (OpenDisplay && CloseDisplay) {
    errno = 0;
    struct _XDisplay* Opened = OpenDisplay(Display);
    const int Error = errno;
    if (Opened)
      CloseDisplay(Opened);
    else
      Reason = Error != 0 ? std::strerror(Error) : "the X server refused the connection, or the name is no display";
  }
  dlclose(Xlib);
  return Reason;
}

// SDL's X11 driver loads Xlib: the lost connection then ends the program through the fatal path.
void EndThroughFatalOnLostXConnection() {
  using tIOErrorHandler = int (*)(struct _XDisplay*);
  using tSetIOErrorHandler = tIOErrorHandler (*)(tIOErrorHandler);
  void* Xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!Xlib) return;
  const auto SetIOErrorHandler = reinterpret_cast<tSetIOErrorHandler>(dlsym(Xlib, "XSetIOErrorHandler"));
  const char* Display = std::getenv("DISPLAY");
  XDisplayName = Display ? Display : "";
  if (SetIOErrorHandler) SetIOErrorHandler(OnLostXConnection);
  dlclose(Xlib);  // SDL keeps it loaded
}

void SendToReceiver(uint8_t Code, bool Pressed) {
  if (Code == 0 || KeysReceiver == nullptr) return;
  KeysReceiver->ReceiveKey(Code, Pressed);
}

// The code of a pressed or released button; 0 when it sends nothing. The
// second press of a double click is sent as the double-click code of the left
// and right buttons; that of the middle button sends nothing (its release
// still comes). The extra buttons have no double click: a quick second press
// of a throttle button is a press like the first. Buttons beyond the second
// extra one are ignored.
uint8_t ButtonCode(const SDL_MouseButtonEvent& B, bool Pressed) {
  const bool DoubleClick = Pressed && B.clicks == 2;
  switch (B.button) {
    case SDL_BUTTON_LEFT: return DoubleClick ? KeyLDoubleClick : KeyLButton;
    case SDL_BUTTON_RIGHT: return DoubleClick ? KeyRDoubleClick : KeyRButton;
    case SDL_BUTTON_MIDDLE: return DoubleClick ? 0 : KeyMButton;
    case SDL_BUTTON_X1: return KeyXButton1;
    case SDL_BUTTON_X2: return KeyXButton2;
    default: return 0;
  }
}

// The viewport of the window an event names; nil when it has none.
tWinViewport* ViewportOf(Uint32 WindowID) {
  SDL_Window* Window = SDL_GetWindowFromID(WindowID);
  return Window ? static_cast<tWinViewport*>(SDL_GetWindowData(Window, ViewportKey)) : nullptr;
}

void MouseButton(const SDL_MouseButtonEvent& B, bool Pressed) {
  // Keep receiving the mouse while a button is held, also outside the window.
  SDL_CaptureMouse(Pressed ? SDL_TRUE : SDL_FALSE);
  // The button goes to what lies under the pointer when it was pressed: a
  // move read in the same frame's events has reached the cursor at no tick
  // yet, so the cursor takes the button's own place first.
  if (tWinViewport* Viewport = ViewportOf(B.windowID)) {
    Pointer = {true, B.x, B.y};
    Viewport->PlaceCursor(B.x, B.y);
  }
  SendToReceiver(ButtonCode(B, Pressed), Pressed);
}

void MouseWheel(const SDL_MouseWheelEvent& W) {
  const int32_t Away = W.direction == SDL_MOUSEWHEEL_FLIPPED ? -W.y : W.y;
  if (Away == 0) return;  // a horizontal turn
  SendToReceiver(Away > 0 ? KeyWheelUp : KeyWheelDown, true);  // the console sends the release itself
}

void WindowEvent(const SDL_WindowEvent& W) {
  switch (W.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (Engine) Engine->EnginePaused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (Engine) Engine->EnginePaused = false;
      break;
    case SDL_WINDOWEVENT_CLOSE: {
      SDL_Event Quit = {};
      Quit.type = SDL_QUIT;
      SDL_PushEvent(&Quit);
      break;
    }
    default:
      break;
  }
}

// The window events of a window being made (shown, exposed, focus gained)
// are handled while it is made, as the window system reports them to a new
// window, before any script can set the pause. The window system may deliver
// the focus a moment after the window is shown, so this waits for it a short,
// bounded time; a window that gets no focus (a window manager may refuse it)
// only delays the start by that time. Other events stay queued for the main
// loop.
void HandleCreationEvents() {
  constexpr Uint32 FocusWaitMilliseconds = 500;
  const Uint32 Start = SDL_GetTicks();
  bool Focused = false;
  while (true) {
    SDL_PumpEvents();
    SDL_Event E;
    while (SDL_PeepEvents(&E, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
      WindowEvent(E.window);
      Focused = Focused || E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
    }
    if (Focused || SDL_GetTicks() - Start >= FocusWaitMilliseconds) break;
    SDL_Delay(1);
  }
}

// A mode the primary display offers of exactly that size, depth and refresh
// rate (any rate when Frequency is 0).
bool FindFullScreenMode(int32_t Width, int32_t Height, int32_t BitsPerPixel, int32_t Frequency,
                        SDL_DisplayMode& Mode) {
  const int Modes = SDL_GetNumDisplayModes(0);
  for (int I = 0; I < Modes; ++I) {
    if (SDL_GetDisplayMode(0, I, &Mode) != 0) continue;
    // A 32-bit request matches a mode of 24 colour bits stored in 32.
    const bool BitsMatch = BitsPerPixel == static_cast<int32_t>(SDL_BITSPERPIXEL(Mode.format)) ||
                           BitsPerPixel == static_cast<int32_t>(SDL_BYTESPERPIXEL(Mode.format)) * 8;
    if (Mode.w == Width && Mode.h == Height && (Frequency == 0 || Mode.refresh_rate == Frequency) && BitsMatch)
      return true;
  }
  return false;
}

std::string ModeText(int32_t Width, int32_t Height, int32_t BitsPerPixel, int32_t Frequency) {
  return Int2Str(Width) + "x" + Int2Str(Height) + "x" + Int2Str(BitsPerPixel) + "@" + Int2Str(Frequency) + "Hz";
}

}  // namespace

void WindowProcedure(const SDL_Event& Event) {
  switch (Event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      SendToReceiver(VirtualKey(Event.key.keysym), Event.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      MouseButton(Event.button, Event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      MouseWheel(Event.wheel);
      break;
    case SDL_MOUSEMOTION:
      Pointer = {true, Event.motion.x, Event.motion.y};
      if (tWinViewport* Viewport = ViewportOf(Event.motion.windowID))
        Viewport->PointerMoved(Event.motion.x, Event.motion.y);
      break;
    case SDL_WINDOWEVENT:
      WindowEvent(Event.window);
      break;
    default:
      if (WarpReadEvent != 0 && Event.type == WarpReadEvent) --WarpsUnread;
      break;
  }
}

void tWinViewport::Init(tViewportParams* Params) {
  tViewport::Init(Params);
  KeysReceiver = InputDevice;
  PendingCentering = true;
}

void tWinViewport::Done() {
  tViewport::Done();
  // The window is gone: no event may reach the device through this viewport.
  if (KeysReceiver == InputDevice) KeysReceiver = nullptr;
}

void tWinViewport::SetInputDevice(tInputDevice* Device) {
  tViewport::SetInputDevice(Device);
  KeysReceiver = Device;
}

void tWinViewport::OpenViewport(const std::string& NewTitle, tViewportLocation NewLocation) {
  tProcScope Trail("tWinViewport.OpenViewport(" + NewTitle + ")");
  if (ViewportOpened) CloseViewport();
  tViewport::OpenViewport(NewTitle, NewLocation);
  RegisterWindowClass();

  OriginX = OriginY = 0;
  if (Location == VL_ScreenCentered) {
    SDL_Rect Usable = {};
    SDL_GetDisplayUsableBounds(0, &Usable);
    OriginX = (Usable.w - Width) / 2;
    OriginY = (Usable.h - Height) / 2;
  }

  SetDisplayMode();

  // Full screen: a borderless window over the display; windowed: a title bar, no sizing border.
  const Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (FullScreen ? SDL_WINDOW_FULLSCREEN : 0);
  Logger->Log("Trying to create window...");
  // The window's pixel format is fixed when it is made: the one the render
  // device's context draws with, of the nearest depth the driver has.
  for (const int32_t Depth : DepthBitsToTry(zBufferBits)) {
    RequestPixelFormat(BitsPerPixel, Depth);
    WndHandle = SDL_CreateWindow(Title.c_str(), OriginX, OriginY, Width, Height, Flags);
    if (WndHandle) {
      Logger->Log("Pixel format chosen: at least " + Int2Str(Depth) + " depth bits (zBufferBits " +
                  Int2Str(zBufferBits) + ")");
      break;
    }
  }
  Logger->Guard(WndHandle, "Window Creation Error.");
  SDL_SetWindowData(WndHandle, ViewportKey, this);
  if (FullScreen) SDL_SetWindowDisplayMode(WndHandle, &FullScreenMode);

  SDL_ShowWindow(WndHandle);
  SDL_RaiseWindow(WndHandle);
  SDL_ShowCursor(SDL_DISABLE);  // the user interface draws its own cursor
  HandleCreationEvents();
  Logger->Log("Window created successfully");

  DC = WndHandle;
  Logger->Guard(DC, "Can't get a device context.");

  if (Console) {
    WindowCommands.AddCommand("MoveMouse", ConsoleProc(this, &tWinViewport::MoveMouse));
    WindowCommands.AddCommand("SendKey", ConsoleProc(this, &tWinViewport::SendKeyC));
  }
}

void tWinViewport::ResizeViewport(tViewportParams* Params) {
  if (!WndHandle) return tViewport::ResizeViewport(Params);
  tProcScope Trail("tWinViewport.ResizeViewport()");
  // The window and its GL context stay: only its size and display mode
  // change, so every GL object made in the context (meshes, buffers, fonts)
  // still draws. The pixel format stays the one the window was made with.
  ResetDisplayMode();
  SetViewportParams(Params);
  SetDisplayMode();
  SDL_SetWindowSize(WndHandle, Width, Height);
  if (FullScreen) {
    SDL_SetWindowDisplayMode(WndHandle, &FullScreenMode);
    SDL_SetWindowFullscreen(WndHandle, SDL_WINDOW_FULLSCREEN);
  }
  if (RenderDevice) {
    RenderDevice->SetViewport(0, 0, Width, Height);
    RenderDevice->SetFOV(RenderDevice->GetFOV());  // the aspect ratio and the 2D projection of the new size
  }
  Logger->Log("Viewport successfuly resized");
}

void tWinViewport::SendKeyC(const std::string& Params) {
  const uint8_t Key = FindKeyCode(GetToken(Params, 1));
  const std::string State = UpCaseStr(GetToken(Params, 2));
  if (Key == 0 || (State != "TRUE" && State != "FALSE"))
    return Console->DisplayInfoTip("Usage: SendKey <Key Name> <True|False>");
  SendToReceiver(Key, State == "TRUE");
}

void tWinViewport::CloseViewport() {
  if (!ViewportOpened) return;
  tProcScope Trail("tWinViewport.CloseViewport()");
  tViewport::CloseViewport();
  WindowCommands.TakeBack();
  DC = nullptr;
  // The display mode belongs to the window: restore it while the window exists.
  ResetDisplayMode();
  SDL_DestroyWindow(WndHandle);
  WndHandle = nullptr;
  UnRegisterWindowClass();
}

// The window system's share of the viewport: SDL's video subsystem, counted,
// so that other users of SDL keep theirs.
void tWinViewport::RegisterWindowClass() {
  tProcScope Trail("tWinViewport.RegisterWindowClass()");
  // The fatal text names SDL's reason (no display, no video driver).
  const bool Started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const char* Display = std::getenv("DISPLAY");
  const std::string NoDisplay = Display && *Display ? "" : "there is no display (DISPLAY is not set): ";
  const std::string Driver = Started ? SDL_GetCurrentVideoDriver() : "";
  if (Driver == "x11") return EndThroughFatalOnLostXConnection();
  // Without a display SDL falls back to video drivers that show nothing and
  // make GL contexts without GLX; the window would be seen by no one.
  const bool Unseen = Driver == "offscreen" || Driver == "dummy";
  if (Started && !Unseen) return;
  if (Started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // A display named but not reached: the message names it and the system's reason, where SDL gives none.
  const std::string Refusal = NoDisplay.empty() ? XDisplayRefusal(Display) : "";
  if (!Refusal.empty())
    Logger->Fatal("Unable to start the window system: cannot open display \"" + std::string(Display) + "\" (" +
                  Refusal + ")");
  // With a display there, the driver that failed or shows nothing was asked for by name: say how to take the display.
  const char* Asked = std::getenv("SDL_VIDEODRIVER");
  const std::string Chosen =
      NoDisplay.empty() && Asked && *Asked
          ? " (SDL_VIDEODRIVER=" + std::string(Asked) + " chooses it: unset SDL_VIDEODRIVER to use the display \"" +
                Display + "\")"
          : "";
  Logger->Guard(Started, "Unable to start the window system: ", NoDisplay, Started ? "" : SDL_GetError(), Chosen);
  Logger->Fatal("Unable to start the window system: " + NoDisplay + "SDL's video driver \"" + Driver +
                "\" shows no window" + Chosen);
}

void tWinViewport::UnRegisterWindowClass() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool tWinViewport::LargestWindow(int32_t& Width, int32_t& Height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_Rect All = {0, 0, 0, 0};
  int32_t Widest = 0, Highest = 0;
  const int Displays = SDL_GetNumVideoDisplays();
  for (int D = 0; D < Displays; ++D) {
    SDL_Rect Bounds;
    if (SDL_GetDisplayBounds(D, &Bounds) == 0) SDL_UnionRect(&All, &Bounds, &All);
    SDL_DisplayMode Mode;
    for (int M = 0; M < SDL_GetNumDisplayModes(D); ++M)
      if (SDL_GetDisplayMode(D, M, &Mode) == 0) {
        Widest = std::max(Widest, Mode.w);
        Highest = std::max(Highest, Mode.h);
      }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Width = std::max(All.w, Widest);
  Height = std::max(All.h, Highest);
  return Width > 0 && Height > 0;
}

void tWinViewport::SetDisplayMode() {
  if (!FullScreen) return;
  tProcScope Trail("tWinViewport.SetDisplayMode()");
  if (!FindFullScreenMode(Width, Height, BitsPerPixel, Frequency, FullScreenMode)) {
    Warning->Log(ModeText(Width, Height, BitsPerPixel, Frequency));
    // A display spanning two monitors offers the doubled width.
    if (FindFullScreenMode(Width * 2, Height, BitsPerPixel, Frequency, FullScreenMode)) {
      Width *= 2;
    } else {
      Warning->Log(ModeText(Width * 2, Height, BitsPerPixel, Frequency));
      Warning->Log("The Requested Fullscreen Mode Is Not Supported By Your Video Card.");
      FullScreen = false;
    }
  }
  Logger->Log("Display mode changed");
}

void tWinViewport::ResetDisplayMode() {
  if (FullScreen && WndHandle) SDL_SetWindowFullscreen(WndHandle, 0);
}

void tWinViewport::CenterMouse() {
  MouseCursorInfo.CenterOffsX = MouseCursorInfo.CenterOffsY = 0;
  PendingCentering = true;
}

void tWinViewport::MoveMouseToCenter() {
  SDL_WarpMouseInWindow(WndHandle, MouseCursorInfo.HalfWidth, MouseCursorInfo.HalfHeight);
  Pointer = {true, MouseCursorInfo.HalfWidth, MouseCursorInfo.HalfHeight};
  // SDL's warp waits for the window system: its motion event is read, and
  // queued behind every move made before it, with this pump; the marker
  // follows it.
  if (WarpReadEvent == 0) WarpReadEvent = SDL_RegisterEvents(1);
  if (WarpReadEvent == static_cast<Uint32>(-1)) return;
  SDL_PumpEvents();
  SDL_Event Marker = {};
  Marker.type = WarpReadEvent;
  if (SDL_PushEvent(&Marker) == 1) ++WarpsUnread;
}

void tWinViewport::PointerMoved(int32_t X, int32_t Y) {
  tMouseCursorInformation& M = MouseCursorInfo;
  // The warp's own motion moved nothing of the player's; before the first
  // motion event the move is counted from the centre.
  const bool Warp = WarpsUnread > 0 && X == M.HalfWidth && Y == M.HalfHeight;
  const int32_t FromX = LastMotion.Known ? LastMotion.X : M.HalfWidth;
  const int32_t FromY = LastMotion.Known ? LastMotion.Y : M.HalfHeight;
  LastMotion = {true, X, Y};
  if (Warp) return;
  M.CenterOffsX += X - FromX;
  M.CenterOffsY += M.InvertMouse ? Y - FromY : FromY - Y;
}

void tWinViewport::PlaceCursor(int32_t X, int32_t Y) {
  tMouseCursorInformation& M = MouseCursorInfo;
  M.MouseX = X - M.HalfWidth;
  M.MouseY = Y - M.HalfHeight;
}

void tWinViewport::Tick(float DeltaSeconds) {
  if (!WndHandle) return;
  tMouseCursorInformation& M = MouseCursorInfo;
  // The position the window's last motion event or the viewport's own warp
  // left: motion events come with every move, a warp by another program
  // included, where the window system's global position may change only
  // with a button. Before either, the global position.
  int X = Pointer.X, Y = Pointer.Y;
  if (!Pointer.Known) {
    int WindowX = 0, WindowY = 0;
    SDL_GetGlobalMouseState(&X, &Y);
    SDL_GetWindowPosition(WndHandle, &WindowX, &WindowY);
    X -= WindowX;
    Y -= WindowY;
  }

  M.MouseMoved = M.OldMouseX != M.MouseX || M.OldMouseY != M.MouseY;
  M.OldMouseX = M.MouseX;
  M.OldMouseY = M.MouseY;

  PlaceCursor(X, Y);
  if (PendingCentering) {
    MoveMouseToCenter();
    PendingCentering = false;
  }
}
