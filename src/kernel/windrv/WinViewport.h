// tWinViewport: the engine's window on SDL2. It opens one OpenGL window
// (the depth nearest to zBufferBits the driver has, double buffered) placed
// and sized by the display mode, switches full screen with a fall-back to
// windowed mode, and tracks the mouse relative to the window centre each tick
// from the pointer's motion events that the main loop pumped; a mouse button
// puts the cursor at its own place before it is sent, so that it goes to what
// lay under the pointer when it was pressed. The moves themselves are summed
// as their events are read, for mouse look: a move that the window system
// made before a warp to the centre but the game reads after it still counts,
// and the warp's own motion does not.
// Opening handles the window events SDL queues while the window is made (its
// first focus), so only later focus changes pause and resume the engine.
// A change of display mode (ResizeViewport) on an open window keeps the
// window and the render device's GL context: the size and the full-screen
// mode change, the device's viewport and projections follow.
// The render device makes its GL context later on the SDL_Window* that
// GetWindow and GetDeviceContext return.
// WindowProcedure turns SDL events into the engine's key codes (Windows
// virtual-key codes, mouse codes 1 to 15) for the receiving input device; the
// main loop hands it every event it polls.
#pragma once

#include <SDL.h>

#include <string>

#include "O_Viewport.h"

class tWinViewport : public tViewport {
  Q_CLASS(tWinViewport, tViewport)
public:
  void Init(tViewportParams* Params) override;
  void Done() override;
  void Tick(float DeltaSeconds) override;
  void RenderFrame() override {}

  void OpenViewport(const std::string& NewTitle, tViewportLocation NewLocation) override;
  void CloseViewport() override;
  void ResizeViewport(tViewportParams* Params) override;
  void SetInputDevice(tInputDevice* Device) override;
  // The cursor moves to the window centre at the next tick; the motion
  // counted in CenterOffsX and CenterOffsY starts again from nothing.
  void CenterMouse() override;
  void* GetWindow() override { return WndHandle; }

  void RegisterWindowClass();
  void UnRegisterWindowClass();
  // The largest window the displays take: the extent of all of them, or the
  // largest mode one offers, whichever is larger. False when there is no
  // display to ask.
  static bool LargestWindow(int32_t& Width, int32_t& Height);
  void SetDisplayMode();
  void ResetDisplayMode();
  void MoveMouseToCenter();
  // The cursor at window pixel (X, Y), where the pointer is: its place
  // relative to the centre as a tick reads it (which the tick also calls).
  void PlaceCursor(int32_t X, int32_t Y);
  // A motion event put the pointer at window pixel (X, Y): the move from
  // the place of the previous one is added to CenterOffsX and CenterOffsY,
  // unless it is the viewport's own warp to the centre.
  void PointerMoved(int32_t X, int32_t Y);
  // Console command "MoveMouse": does nothing.
  void MoveMouse(const std::string& Params) {}
  // Console command "SendKey <Key Name> <True|False>": presses or releases the
  // key as the window reports a real one, so that a demo can hold keys.
  void SendKeyC(const std::string& Params);

  SDL_Window* WndHandle = nullptr;
  bool PendingCentering = false;
  SDL_DisplayMode FullScreenMode = {};  // chosen by SetDisplayMode

private:
  tRegistrations WindowCommands;  // "MoveMouse" and "SendKey", while the window is open
};

// Keeps SDL's video subsystem started while it lives (SDL counts the starts), so that the displays' check and the
// window opened after it share the program's one connection to the window system: a bare X server resets when its
// last client leaves, and a connection made during that reset finds no display.
class tWindowSystemHold {
public:
  tWindowSystemHold() : Started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~tWindowSystemHold() {
    if (Started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  tWindowSystemHold(const tWindowSystemHold&) = delete;
  tWindowSystemHold& operator=(const tWindowSystemHold&) = delete;

private:
  bool Started;
};

// Handles one event of the window: keys and mouse buttons go to the receiving
// input device, focus changes pause and resume the engine, closing the window
// posts SDL_QUIT. Every other event is left alone.
void WindowProcedure(const SDL_Event& Event);
