// The user interface on a real window for tests: an 800 × 600 engine window
// under Xvfb with the OpenGL render device, the resources manager over a
// temporary data folder holding the interface's shaders and cursor images,
// the engine's class table, and the window manager standing in front of a
// probe input device (which records what reaches it). Mouse moves warp the
// X pointer; buttons and keys are pushed through SDL's event queue and taken
// out by the viewport's event handling, as the engine's loop does. Probe
// views record what they see in GUIEvents. In the child run of a case that
// draws nothing (ChildProcess.h) it holds the data folder, the class table,
// the engine's settings, the resources manager, the probe device and a
// viewport of the window's size that was never opened, with a render device
// that draws nothing and makes nothing (the default font is its ID 0): no
// window, GL context, fonts or window manager. Views are made and refused
// there as on the window; a case that makes a resource ends as a call of an
// abstract operation.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "F_INIFile.h"
#include "I_View.h"
#include "I_WindowManager.h"
#include "NoLeakCheck.h"
#include "R_OGLRenderDevice.h"
#include "RS_ResourcesManager.h"
#include "TestConsole.h"
#include "TestFileSystem.h"
#include "TestViewport.h"

// What probe views and the probe device saw, in order, as "ID:Event".
extern std::vector<std::string> GUIEvents;
// Takes GUIEvents, leaving it empty.
std::vector<std::string> TakeGUIEvents();

// A view that records its drawing and its events. Layout keys: "ONKEY" (a
// console line it runs when a key is pressed), "ONTIMER" (a line it runs on
// its next tick), "CONSUMEKEYS" True (its GUI_Key keeps every key),
// "CLOSEME" True (its timer asks to close it).
class tProbeView : public tGUIView {
  Q_CLASS(tProbeView, tGUIView)
public:
  void Done() override;
  void Update() override { Note("Update"); }
  void Render() override { Note("Render"); }
  void PostRender() override { Note("PostRender"); }
  bool IsRegionDraggable() override { return false; }
  bool IsRegionSizeable() override { return false; }
  void AddParameter(const std::string& Param, const std::string& Value) override;
  void GUI_StartDragging(tPoint Pnt) override;
  void GUI_StopDragging(tPoint Pnt) override;
  void GUI_StartResize(tPoint Pnt) override;
  void GUI_StopResize(tPoint Pnt) override;
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
  void GUI_MouseRight(tPoint Pnt, bool KeyState) override;
  void GUI_LDoubleClick(tPoint Pnt) override { Note("LDoubleClick"); }
  void GUI_CaptureChanged() override { Note("CaptureChanged"); }
  bool GUI_Key(uint8_t Key, bool KeyState) override;
  tGUIMessage GUI_Timer(float DeltaTime) override;

  tGUIAtom* AddChildAtom(tGUIAtom* Atom) override;
  // Starts the shrinking that closing windows begin.
  void Shrink() { FRegionState = REGION_SHRINKING; }

  void Note(const std::string& Event) { GUIEvents.push_back(GetAtomID() + ":" + Event); }

  std::string KeyCommand, TimerCommand;
  bool ConsumeKeys = false;
  bool CloseMe = false;
};

// A probe that is dragged, resized and docked like a window.
class tProbeWindow : public tProbeView {
  Q_CLASS(tProbeWindow, tProbeView)
public:
  bool IsRegionDraggable() override { return true; }
  bool IsRegionSizeable() override { return true; }
  bool IsRegionDockable() override { return true; }
};

// The input device the window manager stands in front of.
class tProbeInputDevice : public tInputDevice {
public:
  void SendKey(uint8_t Key, bool Pressed) override;
  void Tick(float) override {}
  void RenderFrame() override {}
};

struct tRGB8 {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const tRGB8&) const = default;
};

class tTestGUI {
public:
  static constexpr int32_t Width = 800, Height = 600;

  // Makes the window manager (and its desktop) unless told not to, on a
  // window of the given size (frames are read at 800 × 600 only).
  explicit tTestGUI(bool StartManager = true, int32_t WindowWidth = Width, int32_t WindowHeight = Height);
  ~tTestGUI();
  tTestGUI(const tTestGUI&) = delete;
  tTestGUI& operator=(const tTestGUI&) = delete;

  // The window manager of the engine's configuration, in front of the probe device.
  void StartManager();
  // Writes a layout file under the data folder and loads it with "AddGUI".
  void AddGUI(const std::string& Name, const std::string& Text);
  // Writes a file under the data folder, seen by the file system from now on.
  void Make(const std::string& Name, const std::string& Text);
  // Puts the pointer at window pixel (X, Y) and runs the ticks that see it move.
  void MoveMouse(int32_t X, int32_t Y);
  // One engine step of the viewport and the window manager.
  void Step();
  // Pushes a button press or release (SDL_BUTTON_LEFT, ...; Clicks 2 for a
  // double click) through SDL's queue and handles the queue.
  void Button(uint8_t SDLButton, bool Pressed, uint8_t Clicks = 1);
  void Click(uint8_t SDLButton = SDL_BUTTON_LEFT);
  // Hands the window system's events to the window procedure in rounds, with
  // no step between them, until the input device behind the manager has seen
  // Key released (real input from another program); a bounded number of
  // rounds, each giving the X server a moment. False when it never came.
  bool PumpUntilReleased(uint8_t Key);
  void Key(SDL_Scancode Code, bool Pressed);
  // Draws one frame of the user interface and returns it, row 0 at the top.
  std::vector<tRGB8> Frame();
  // A registered view by its identifier; nil when none.
  tGUIView* View(const std::string& ID) { return WM->FindViewByID(ID); }

  tNoLeakCheck NoLeaks;
  tTestFileSystem Files;
  tScopedTestVars Vars;
  tObjectsLinker* TheLinker = nullptr;
  tQResourcesManager* TheResources = nullptr;
  std::optional<tScopedTestWindow> Window;
  tOGLRenderDevice* Device = nullptr;     // nil in a child run that draws nothing
  tRenderDevice* NoDrawing = nullptr;     // the device there
  tProbeInputDevice* OldDevice = nullptr;
  tWindowManager* WM = nullptr;

private:
  void PumpEvents();
  // Copies the files under Root/Folder into the data folder at the same relative paths.
  void CopyFolder(const std::filesystem::path& Root, const std::string& Folder);
};
