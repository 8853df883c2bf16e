/*
 * Routes input to the interface and controls when its views are disposed. A key passes from
 * SendKey to RouteKey and, if it is let through, to the input device that was there before; Tick
 * finds the region under the mouse, runs the view timers and then purges. The region pointers are
 * plain references that own nothing, so UnRegisterView must clear those that lead into a departing
 * view. HandlersRunning is above zero while a key or tick is handled, which makes the reset and
 * close commands wait for RunDeferredCommands.
 */
#include "I_WindowManager.h"

#include "Globals.h"
#include "I_Desktop.h"
#include "I_StdConsole.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_GUILoader.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Viewport.h"
#include "Q_KeyCodes.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tWindowManager, tGUIManager, [](tClassInfo& I) { Q_PUBLISH(I, tWindowManager, PostInit); })

namespace {

// True when Atom is Root or lies in Root's subtree.
bool IsWithin(tGUIAtom* Atom, const tGUIAtom* Root) {
  // Climbs the parent links from Atom, so a null Atom gives false and callers can pass an unset
  // region reference.
  for (tGUIAtom* A = Atom; A; A = A->GetParentAtom())
    if (A == Root) return true;
  return false;
}

// The viewport's cursor in window pixels (origin top left).
tPoint CursorPosition() {
  const tMouseCursorInformation* M = Engine->Viewport->GetMouseCursorInfo();
  // MouseX and MouseY count from the window's centre: with HalfWidth 400, a MouseX of -400 gives 0
  // and a MouseX of 0 gives 400.
  return {M->MouseX + M->HalfWidth, M->MouseY + M->HalfHeight};
}

}  // namespace

void tWindowManager::Init() {
  tProcScope Trail("tWindowManager.Init()");
  tGUIManager::Init();
  tViewport* Viewport = Engine->Viewport;
  if (Viewport->GetViewportWidth() < MinimalWidth || Viewport->GetViewportHeight() < MinimalHeight)
    Logger->Fatal("This GUI sub-system doesn't support screen resolutions lower than 800x600");
  Registrations.AddCommand("AddGUI", ConsoleProc(this, &tWindowManager::AddGUIC));
  Registrations.AddCommand("ResetGUI", ConsoleProc(this, &tWindowManager::ResetGUIC));
  Registrations.AddCommand("CloseView", ConsoleProc(this, &tWindowManager::CloseViewC));
  // Remembered before this object takes its place, since SendKey forwards to it and Done puts it
  // back.
  OldInputDevice = Viewport->GetInputDevice();
  Viewport->SetInputDevice(this);
  CursorForm = CFORM_ARROW;
  // RegisterView and UnRegisterView use these lists without a null check, so they must exist
  // before the first view registers.
  GlobalViewsList = NewViewsList();
  DockableViewsList = NewViewsList();
  ClosingViewsList = NewViewsList();
}

void tWindowManager::PostInit() {
  tGUIManager::PostInit();
  Desktop = Linker->InstantiateConfigured<tGUIDesktop>("GUI", "Desktop");
}

void tWindowManager::Done() {
  tProcScope Trail("tWindowManager.Done()");
  DropActiveRegions();
  // The desktop goes while the lists still exist, because views that unregister on the way down
  // look themselves up in them.
  if (Desktop) tQObject::DisposeObject(Desktop);
  // Views made outside the tree (none should be) leave the registry with it.
  if (ClosingViewsList) DonePlain(ClosingViewsList);
  if (GlobalViewsList) DonePlain(GlobalViewsList);
  if (DockableViewsList) DonePlain(DockableViewsList);
  Registrations.TakeBack();
  // The old device returns only if this object is still the current one; a device installed later
  // is left in place.
  if (Engine->Viewport && Engine->Viewport->GetInputDevice() == this) Engine->Viewport->SetInputDevice(OldInputDevice);
  tGUIManager::Done();
}

void tWindowManager::RegisterView(tGUIView* View) {
  tProcScope Trail("tWindowManager.RegisterView()");
  GlobalViewsList->Add(View);
  // Dockability is asked once, here. UnRegisterView therefore searches the list instead of asking
  // the view again.
  if (View->IsRegionDockable()) DockableViewsList->Add(View);
}

void tWindowManager::UnRegisterView(tGUIView* View) {
  tProcScope Trail("tWindowManager.UnRegisterView()");
  GlobalViewsList->RemoveItem(View);
  // "ResetGUI" may have emptied the dockable list already.
  if (DockableViewsList->IsItemOnList(View)) DockableViewsList->RemoveItem(View);
  if (ClosingViewsList->IsItemOnList(View)) ClosingViewsList->RemoveItem(View);
  ForgetRegionsOf(View);
}

bool tWindowManager::HasOpenWindow() {
  // The console's view has the keys and the mouse its own way, the pointer
  // still held by the game below it.
  if (!Desktop) return false;
  // Children are numbered from 1. Any child of the desktop other than a console view counts as an
  // open window.
  for (int32_t N = 1; N <= Desktop->GetChildsNumber(); ++N)
    if (!dynamic_cast<tGUIStdConsole*>(Desktop->GetChild(N))) return true;
  return false;
}

void tWindowManager::ForgetRegionsOf(tGUIView* View) {
  // Walks the addresses of the fields so that each can be cleared in place, without sending the
  // regions a message. RoutingDestination is among them because RouteKey reads its null as the
  // sign that the destination was disposed.
  for (tGUIRegion** Ref : {&TopmostRegion, &ActiveRegion, &CapturedRegion, &RegionBeenSized, &RegionBeenDragged,
                           &RoutingDestination})
    if (IsWithin(*Ref, View)) *Ref = nullptr;
}

void tWindowManager::SetCapture(tGUIRegion* View) {
  // The previous holder is told while CapturedRegion still names it, even when View is that same
  // region.
  if (CapturedRegion) CapturedRegion->GUI_CaptureChanged();
  CapturedRegion = View;
}

void tWindowManager::ReleaseCapture() {
  if (CapturedRegion) CapturedRegion->GUI_CaptureChanged();
  CapturedRegion = nullptr;
}

void tWindowManager::LoadGUIFile(const std::string& FileName) {
  tProcScope Trail("tWindowManager.LoadGUIFile(" + FileName + ")");
  tXQMLStream* Stream = FileSystem->CreateFileReader(FileName, {RF_HALTONERRORS});
  tQClass LoaderClass;
  Linker->FindFileLoader("tUserInterfaceLoader", FileName, LoaderClass);
  auto* Loader = static_cast<tUserInterfaceLoader*>(tQObject::Instantiate(LoaderClass, ""));
  tAtomsList* Atoms = Loader->LoadGUI(*Stream, FileName);
  // The loader is finished with once LoadGUI has returned; the atoms outlive it and pass to the
  // desktop below, after which the list that carried them is freed.
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  Desktop->AddChildList(Atoms);
  DonePlain(Atoms);
  UpdateViews();
}

void tWindowManager::UpdateViews() {
  for (int32_t N = 1; N <= GlobalViewsList->GetTotalItems(); ++N) GlobalViewsList->GetView(N)->ForceUpdate();
}

tGUIView* tWindowManager::FindViewByID(const std::string& ID) {
  return GlobalViewsList->FindFirst([&](tGUIView* View) { return View->GetAtomID() == ID; });
}

void tWindowManager::DropActiveRegions() {
  // Each pointer is tested just before its call, so a region that an earlier call caused to be
  // unregistered is skipped. The topmost region is forgotten without a message, and
  // RoutingDestination is left for SendKey to clear.
  if (ActiveRegion) ActiveRegion->GUI_MouseOutside(MousePosition);
  if (CapturedRegion) CapturedRegion->GUI_CaptureChanged();
  if (RegionBeenSized) RegionBeenSized->GUI_StopResize(MousePosition);
  if (RegionBeenDragged) RegionBeenDragged->GUI_StopDragging(MousePosition);
  TopmostRegion = ActiveRegion = CapturedRegion = RegionBeenSized = RegionBeenDragged = nullptr;
}

void tWindowManager::PurgeViews() {
  // Comes first because the regions about to be told may belong to the views disposed below.
  DropActiveRegions();
  // A view disposed here takes itself, and any of its descendants that also
  // wait, off the closing list (UnRegisterView).
  while (!ClosingViewsList->IsEmpty()) {
    tGUIView* View = ClosingViewsList->GetView(1);
    ClosingViewsList->RemoveFirstItem();
    // A view in the tree is removed through its parent, one without a parent is disposed directly,
    // and the desktop is only taken off the list.
    if (tGUIAtom* Parent = View->GetParentAtom()) {
      Parent->RemoveChild(View);
    } else if (View != Desktop) {
      tQObject::DisposeObject(View);
    }
  }
  // ActiveRegion is now null and something else may lie under a mouse that has not moved, so the
  // next check must search again.
  RecheckMouse = true;
}

void tWindowManager::CheckMouse() {
  if (Engine->Viewport->GetMouseCursorInfo()->MouseMoved || RecheckMouse) {
    // Cleared before any handler runs, so that a request made by one of them survives until the
    // next check.
    RecheckMouse = false;
    MousePosition = CursorPosition();
    // The topmost region is drawn over the tree, so it is searched first; the desktop's tree is
    // searched when it has nothing at this point.
    tGUIRegion* Found = TopmostRegion ? TopmostRegion->FindRegion(MousePosition) : nullptr;
    if (!Found) Found = Desktop->FindRegion(MousePosition);
    // The newly found region hears of the mouse before the old one is told it left. During a
    // resize the found region is not told, though it still becomes the active one.
    if (Found && !RegionBeenSized) Found->GUI_MouseInside(MousePosition);
    if (ActiveRegion && ActiveRegion != Found) ActiveRegion->GUI_MouseOutside(MousePosition);
    ActiveRegion = Found;
  }
  if (RegionBeenDragged) RegionBeenDragged->Drag(MousePosition);
  if (RegionBeenSized) RegionBeenSized->ResizeCornerTo(MousePosition);
}

void tWindowManager::Tick(float DeltaSeconds) {
  // A count rather than a flag, since handlers can nest: a key sent from inside a tick raises it
  // to 2, and only the return to 0 lets waiting commands run.
  ++HandlersRunning;
  CheckMouse();
  Desktop->GUI_MouseInside(MousePosition);
  bool Purge = false;
  // By index with the count read each time: a timer may make new views.
  for (int32_t N = 1; N <= GlobalViewsList->GetTotalItems(); ++N) {
    tGUIView* View = GlobalViewsList->GetView(N);
    switch (View->GUI_Timer(DeltaSeconds)) {
      case GUIMSG_REQUEST_CLOSE:
        // Views are gathered here and disposed after the loop, so the list does not shrink under
        // the index by this route. The test keeps a view from being listed twice.
        if (!ClosingViewsList->IsItemOnList(View)) ClosingViewsList->Add(View);
        Purge = true;
        break;
      case GUIMSG_RECHECK_MOUSE: RecheckMouse = true; break;
      case GUIMSG_NOTHING: break;
    }
  }
  --HandlersRunning;
  if (Purge) PurgeViews();
  RunDeferredCommands();
}

void tWindowManager::RenderFrame() {
  Desktop->RenderHierarchy();
  if (TopmostRegion) TopmostRegion->RenderTopmostRegion();
  Desktop->RenderCursor();
}

void tWindowManager::SendKey(uint8_t Key, bool KeyState) {
  tGUIManager::SendKey(Key, KeyState);
  ++HandlersRunning;
  // A layout loaded or a view closed by the key before this one (the console
  // dropped down by its key) changed what lies under the mouse, and the
  // viewport puts the cursor where a mouse button was pressed before it sends
  // the button: this key goes to the region under the cursor now, not to the
  // one the last step found.
  if (MousePosition != CursorPosition()) RecheckMouse = true;
  if (RecheckMouse) CheckMouse();
  // Releasing the left button ends a drag or resize before routing, wherever the mouse is by then.
  if (Key == KeyLButton && !KeyState) {
    if (RegionBeenDragged) RegionBeenDragged->GUI_StopDragging(MousePosition);
    if (RegionBeenSized) RegionBeenSized->GUI_StopResize(MousePosition);
    RegionBeenDragged = RegionBeenSized = nullptr;
  }
  // Releases go to the old device whatever region is under the mouse, so a key pressed there
  // before a view appeared does not stay held. The other forwarding calls, here and in RouteKey,
  // handle presses only, so no release is sent twice.
  if (!KeyState && OldInputDevice) OldInputDevice->SendKey(Key, false);
  RoutingDestination = CapturedRegion ? CapturedRegion : ActiveRegion;
  if (RoutingDestination) {
    RouteKey(Key, KeyState);
  } else if (KeyState && OldInputDevice) {
    OldInputDevice->SendKey(Key, true);
  }
  RoutingDestination = nullptr;
  --HandlersRunning;
  RunDeferredCommands();
}

void tWindowManager::RouteKey(uint8_t Key, bool KeyState) {
  // Dest is a local copy for the calls; the field it came from is what shows whether the region
  // still exists.
  tGUIRegion* Dest = RoutingDestination;
  if (KeyState) {
    if (tGUIAtom* Parent = Dest->GetParentAtom()) {
      // A press drops the topmost region unless it lands on that region or on a direct child of
      // it; deeper descendants do not count.
      if (!IsRegionTopmost(Dest) && !IsRegionTopmost(dynamic_cast<tGUIRegion*>(Parent))) SetTopmostRegion(nullptr);
      auto* View = dynamic_cast<tGUIView*>(Dest);
      if (View && View->CanFocus()) Parent->ToFront(Dest);
    }
  }
  const tPoint P = MousePosition;
  switch (Key) {
    case KeyLButton:
      // The corner is tested before the caption, so resizing wins where they overlap. The close
      // button is excluded from dragging so that its click reaches GUI_MouseLeft, as does every
      // left-button release.
      if (KeyState && Dest->ContainsRightCorner(P) && Dest->IsRegionSizeable()) {
        RegionBeenSized = Dest;
        Dest->GUI_StartResize(P);
      } else if (KeyState && Dest->CaptionContains(P) && !Dest->CaptionCloseButtonContains(P) && Dest->IsRegionDraggable()) {
        RegionBeenDragged = Dest;
        Dest->GUI_StartDragging(P);
      } else {
        Dest->GUI_MouseLeft(P, KeyState);
      }
      break;
    case KeyRButton: Dest->GUI_MouseRight(P, KeyState); break;
    case KeyLDoubleClick: Dest->GUI_LDoubleClick(P); break;
    case KeyRDoubleClick: Dest->GUI_RDoubleClick(P); break;
    default: break;
  }
  // A widget may dispose the destination itself from its handler.
  if (!RoutingDestination) return;
  // Mouse buttons come through here too, after their own handler. This call can also dispose the
  // destination, hence the second test before Dest is used again.
  const bool PassOn = Dest->GUI_Key(Key, KeyState);
  if (!RoutingDestination) return;
  auto* View = dynamic_cast<tGUIView*>(Dest);
  // A region that is not a view filters nothing, so its GUI_Key result alone decides whether the
  // press goes on.
  const bool Filtered = View && View->IsKeyFiltered(Key);
  if (PassOn && !Filtered && KeyState && OldInputDevice) OldInputDevice->SendKey(Key, true);
}

void tWindowManager::AddGUIC(const std::string& Params) {
  const std::string FileName = GetToken(Params, 1);
  if (FileName.empty()) {
    Console->DisplayInfoTip("Usage: AddGUI <filename>");
    return;
  }
  LoadGUIFile(FileName);
  // The new layout may lie under a mouse that is standing still.
  RecheckMouse = true;
}

void tWindowManager::ResetGUIC(const std::string& Params) {
  if (HandlersRunning > 0) {
    // Several resets asked for during one handler become a single one.
    ResetPending = true;
  } else {
    ResetGUI();
  }
}

void tWindowManager::CloseViewC(const std::string& Params) {
  const std::string ID = GetToken(Params, 1);
  if (ID.empty()) {
    Console->DisplayInfoTip("Usage: CloseView <ViewID>");
  } else if (HandlersRunning > 0) {
    // The identifier is kept, not the view, so a view that has gone by the time the command runs
    // is simply not found.
    ClosePending.push_back(ID);
  } else {
    CloseView(ID);
  }
}

void tWindowManager::ResetGUI() {
  // The regions are told while their views still exist; the desktop itself stays and loses only
  // its children.
  DropActiveRegions();
  Desktop->RemoveAllChildAtoms();
  DockableViewsList->RemoveAllItems();
}

void tWindowManager::CloseView(const std::string& ID) {
  tGUIView* View = FindViewByID(ID);
  // An unknown identifier and the desktop's own are ignored silently.
  if (!View || View == Desktop) return;
  if (!ClosingViewsList->IsItemOnList(View)) ClosingViewsList->Add(View);
  PurgeViews();
}

void tWindowManager::RunDeferredCommands() {
  // A nested handler leaves the work to the outermost one, whose callers up the stack no longer
  // stand in a view's handler.
  if (HandlersRunning > 0) return;
  // Taken first: a command of a view closed here may queue more.
  const bool Reset = ResetPending;
  std::vector<std::string> Closes;
  Closes.swap(ClosePending);
  ResetPending = false;
  // The reset runs before the closes whatever order they were asked in; identifiers of views it
  // removed then match nothing.
  if (Reset) ResetGUI();
  for (const std::string& ID : Closes) CloseView(ID);
}
