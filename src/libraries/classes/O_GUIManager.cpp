#include "O_GUIManager.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"

Q_DEFINE_CLASS_WITH(tGUIManager, tInputDevice, [](tClassInfo& I) { Q_PUBLISH(I, tGUIManager, PostInit); })

void tGUIManager::Init() {
  tProcScope Trail("tGUIManager.Init()");
  tInputDevice::Init(SUBSYS_DONTAUTOREGISTER);
  PriorityClass = PCLASS_LAST;
}

void tGUIManager::PostInit() { Engine->RegisterSubsystem(this); }

void tGUIManager::SetCapture(tGUIRegion* View) { AbstractError(); }
void tGUIManager::ReleaseCapture() { AbstractError(); }
void tGUIManager::SetCursorForm(tCursorForm CursorForm) { AbstractError(); }
void tGUIManager::SetTopmostRegion(tGUIRegion* Topmost) { AbstractError(); }
bool tGUIManager::IsRegionTopmost(const tGUIRegion* View) { AbstractError(); }
tCursorForm tGUIManager::GetCursorForm() { AbstractError(); }
tList* tGUIManager::GetDockableViewsList() { AbstractError(); }

// View registration is optional: a manager without views stops with its class name.
void tGUIManager::RegisterView(tGUIView* View) { Logger->Fatal(ClassName() + " doesn't keep views"); }
void tGUIManager::UnRegisterView(tGUIView* View) { Logger->Fatal(ClassName() + " doesn't keep views"); }
