/*
 * Sends synthetic pointer and key events to the X server through Xlib and XTest functions looked
 * up at run time. The constructor loads the library and connects; the other methods use the
 * function pointers and Display unchecked, so Ready() has to be true before they are called.
 * FindWindow stores the window's origin in Left and Top, which the pointer methods add to turn
 * window pixels into screen pixels.
 */
#include "XInput.h"

#include <dlfcn.h>
#include <unistd.h>

tXInput::tXInput() {
  Library = dlopen("libXtst.so.6", RTLD_NOW);
  if (!Library) return;
  // dlsym on this handle also searches the libraries that libXtst depends on, so the plain Xlib
  // names are found through it.
  Resolve(OpenDisplay, "XOpenDisplay");
  Resolve(CloseDisplay, "XCloseDisplay");
  Resolve(DefaultRoot, "XDefaultRootWindow");
  Resolve(QueryTree, "XQueryTree");
  Resolve(FetchName, "XFetchName");
  Resolve(Free, "XFree");
  Resolve(GetGeometry, "XGetGeometry");
  Resolve(StringToKeysym, "XStringToKeysym");
  Resolve(KeysymToKeycode, "XKeysymToKeycode");
  Resolve(Flush, "XFlush");
  Resolve(QueryPointer, "XQueryPointer");
  Resolve(FakeMotion, "XTestFakeMotionEvent");
  Resolve(FakeButton, "XTestFakeButtonEvent");
  Resolve(FakeKey, "XTestFakeKeyEvent");
  if (Resolved) Display = OpenDisplay(nullptr);
}

tXInput::~tXInput() {
  // The connection closes first, because CloseDisplay points into code that dlclose may unload.
  if (Display) CloseDisplay(Display);
  if (Library) dlclose(Library);
}

template <typename T>
void tXInput::Resolve(T& Function, const char* Name) {
  Function = reinterpret_cast<T>(dlsym(Library, Name));
  // One missing name keeps this false for good, so no connection is opened.
  Resolved = Resolved && Function != nullptr;
}

bool tXInput::FindWindow(const std::string& Title) {
  tWindow Root = 0, Parent = 0, *Children = nullptr;
  unsigned Total = 0;
  if (!QueryTree(Display, DefaultRoot(Display), &Root, &Parent, &Children, &Total)) return false;
  bool Found = false;
  for (unsigned I = 0; I < Total && !Found; ++I) {
    char* Name = nullptr;
    if (FetchName(Display, Children[I], &Name) && Name) {
      Found = Title == Name;
      Free(Name);
    }
    unsigned Border = 0, Depth = 0;
    // Without a match, Left, Top, Width and Height keep their earlier values.
    if (Found) GetGeometry(Display, Children[I], &Root, &Left, &Top, &Width, &Height, &Border, &Depth);
  }
  if (Children) Free(Children);
  return Found;
}

void tXInput::MoveTo(int X, int Y) {
  // Screen -1 means the one the pointer is on; with Left 100, X 40 lands at 140.
  FakeMotion(Display, -1, Left + X, Top + Y, 0);
  Flush(Display);
}

bool tXInput::PointerAt(int X, int Y) {
  tWindow Root = 0, Child = 0;
  int RootX = 0, RootY = 0, WindowX = 0, WindowY = 0;
  unsigned Mask = 0;
  QueryPointer(Display, DefaultRoot(Display), &Root, &Child, &RootX, &RootY, &WindowX, &WindowY, &Mask);
  return RootX == Left + X && RootY == Top + Y;
}

void tXInput::Button(unsigned Button, bool Down) {
  FakeButton(Display, Button, Down, 0);
  Flush(Display);
}

void tXInput::Click() {
  FakeButton(Display, 1, true, 0);
  FakeButton(Display, 1, false, 0);
  Flush(Display);
}

void tXInput::MoveAndClick(int X, int Y) {
  FakeMotion(Display, -1, Left + X, Top + Y, 0);
  FakeButton(Display, 1, true, 0);
  FakeButton(Display, 1, false, 0);
  Flush(Display);
}

void tXInput::Key(const std::string& KeysymName, bool Down) {
  FakeKey(Display, KeysymToKeycode(Display, StringToKeysym(KeysymName.c_str())), Down, 0);
  Flush(Display);
}

void tXInput::Type(const std::string& Text) {
  for (const char C : Text) {
    // These two share a key with the apostrophe and the minus, so Shift alone tells them apart.
    const bool Shift = C == '"' || C == '_';
    const std::string Name = C == ' '    ? "space"
                             : C == '\n' ? "Return"
                             : C == '"'  ? "apostrophe"
                             : C == '_'  ? "minus"
                             : C == '-'  ? "minus"
                             : C == '.'  ? "period"
                             : C == '\\' ? "backslash"
                                         : std::string(1, C);
    if (Shift) Key("Shift_L", true);
    Key(Name, true);
    // Key flushes each event, so the server sees the key held for about 40 ms.
    usleep(40000);
    Key(Name, false);
    if (Shift) Key("Shift_L", false);
    usleep(20000);
  }
}
