// tWindowManager: the engine's user-interface manager (Engine->GUI). It keeps
// the registry of views, owns the desktop, loads ".gui" layouts onto it,
// tracks the mouse (the region under it, the one dragged or resized, the one
// that captured it, the one drawn on top), stands in front of the window's
// previous input device so that it sees every key first, ticks the views'
// timers, closes the views that ask for it and draws the tree, the topmost
// region and the cursor every frame. Console commands: "AddGUI", "ResetGUI",
// "CloseView".
//
// A command that disposes views ("ResetGUI", "CloseView") while a view is
// handling a key or a tick is carried out once that handler has returned, so
// no handler goes on in a freed view.
#pragma once

#include <string>
#include <vector>

#include "I_Region.h"
#include "I_View.h"
#include "O_GUIManager.h"
#include "O_Registrations.h"

class tGUIDesktop;

class tWindowManager : public tGUIManager {
  Q_CLASS(tWindowManager, tGUIManager)
public:
  static constexpr int32_t MinimalWidth = 800;
  static constexpr int32_t MinimalHeight = 600;

  // Refuses a window below 800 × 600; registers the commands and stands in
  // front of the viewport's input device.
  void Init() override;
  void Done() override;
  // Registers with the engine, then makes the desktop named by [GUI] Desktop.
  void PostInit();

  // The mouse check, the views' timers, the closing of views that asked.
  void Tick(float DeltaSeconds) override;
  // The tree, the topmost region over it, the cursor over everything.
  void RenderFrame() override;
  // Routes a key or mouse button to the captured region or the one under the mouse.
  void SendKey(uint8_t Key, bool KeyState) override;

  void SetCapture(tGUIRegion* View) override;
  void ReleaseCapture() override;
  void SetCursorForm(tCursorForm Form) override { CursorForm = Form; }
  void SetTopmostRegion(tGUIRegion* Topmost) override { TopmostRegion = Topmost; }
  bool IsRegionTopmost(const tGUIRegion* View) override { return View == TopmostRegion; }
  tCursorForm GetCursorForm() override { return CursorForm; }
  tList* GetDockableViewsList() override { return DockableViewsList; }
  void RegisterView(tGUIView* View) override;
  void UnRegisterView(tGUIView* View) override;
  bool HasOpenWindow() override;

  void CheckMouse();
  // Loads a layout file and appends its top-level atoms to the desktop.
  void LoadGUIFile(const std::string& FileName);
  void UpdateViews();
  // Tells the active, captured, sized and dragged regions and forgets them all.
  void DropActiveRegions();
  // Disposes the views waiting to close, wherever they sit in the tree.
  void PurgeViews();
  // The first registered view with that identifier; nil when none.
  tGUIView* FindViewByID(const std::string& ID);

  tGUIDesktop* GetDesktop() const { return Desktop; }
  tViewsList* GetGlobalViewsList() const { return GlobalViewsList; }
  tGUIRegion* GetActiveRegion() const { return ActiveRegion; }
  tGUIRegion* GetCapturedRegion() const { return CapturedRegion; }
  tGUIRegion* GetTopmostRegion() const { return TopmostRegion; }
  tGUIRegion* GetRegionBeenDragged() const { return RegionBeenDragged; }
  tGUIRegion* GetRegionBeenSized() const { return RegionBeenSized; }
  tPoint GetMousePosition() const { return MousePosition; }

private:
  void AddGUIC(const std::string& Params);
  void ResetGUIC(const std::string& Params);
  void CloseViewC(const std::string& Params);
  void ResetGUI();
  void CloseView(const std::string& ID);
  // What the commands left for later while a handler ran.
  void RunDeferredCommands();
  // The routing of a key to Destination once it is known (steps 5 to 7).
  void RouteKey(uint8_t Key, bool KeyState);
  // Forgets every region reference to View or into its subtree.
  void ForgetRegionsOf(tGUIView* View);

  tViewsList* GlobalViewsList = nullptr;
  tViewsList* DockableViewsList = nullptr;
  tGUIDesktop* Desktop = nullptr;
  tViewsList* ClosingViewsList = nullptr;
  bool RecheckMouse = false;
  tGUIRegion* TopmostRegion = nullptr;
  tGUIRegion* ActiveRegion = nullptr;
  tGUIRegion* CapturedRegion = nullptr;
  tGUIRegion* RegionBeenSized = nullptr;
  tGUIRegion* RegionBeenDragged = nullptr;
  tGUIRegion* RoutingDestination = nullptr;  // the region a key is being routed to; nil once disposed
  tPoint MousePosition;
  // The viewport's input device before this took its place (the console): releases and keys no view takes go there.
  tInputDevice* OldInputDevice = nullptr;
  tCursorForm CursorForm = CFORM_ARROW;
  int32_t HandlersRunning = 0;  // depth of key and timer handlers now running
  bool ResetPending = false;
  std::vector<std::string> ClosePending;
  tRegistrations Registrations;
};
