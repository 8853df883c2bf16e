/*
 * Builds the settings dialog out of FLTK widgets and connects its buttons to the functions that
 * load settings and launch the engine. The constructor creates the controls and gives them default
 * values, then FormCreate replaces those with the loaded settings. A click on Launch reads the
 * controls back into a tLauncherSettings, and the outcome decides whether the form closes or stays
 * open for a correction. Long messages are wrapped before they are shown. A timer that starts with
 * each show settles the keyboard focus on a bare X server.
 */
#include "LauncherMain.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <algorithm>

#include "LauncherProtocol.h"

namespace {

// Labels start at x = 20 and so end at 220, ten pixels before the controls at 230.
constexpr int LABEL_W = 200;
constexpr int ROW_H = 24;

// A label of its own, left-aligned, as the design places labels beside controls.
Fl_Box* NewLabel(int X, int Y, const char* Text) {
  // The box keeps the pointer and not a copy, so Text must outlive the label, as a string literal
  // does.
  auto* Label = new Fl_Box(X, Y, LABEL_W, ROW_H, Text);
  Label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return Label;
}

// A disabled spin edit: shown, but neither read nor written.
Fl_Spinner* NewCacheSpinner(int X, int Y, double Value) {
  auto* Spinner = new Fl_Spinner(X, Y, 80, ROW_H);
  Spinner->value(Value);
  Spinner->deactivate();
  return Spinner;
}

// The user can also type a value that is not in the list, so the text read back may be anything. A
// slash in an item would make FLTK build a submenu.
Fl_Input_Choice* NewCombo(int X, int Y, std::initializer_list<const char*> Items) {
  auto* Combo = new Fl_Input_Choice(X, Y, 130, ROW_H);
  for (const char* Item : Items) Combo->add(Item);
  return Combo;
}

void SetEnabled(Fl_Widget* Widget, bool Enabled) {
  if (Enabled)
    Widget->activate();
  else
    Widget->deactivate();
}

// The largest window the engine may open: the whole size of the largest
// screen, panels included, as the engine measures its displays (a full-screen
// window covers the panels, and the engine opens a window of that size too).
tDisplaySize LargestDisplay() {
  // Width and height are maximised separately: screens of 1920x1080 and 1200x1600 give 1920x1600.
  tDisplaySize Largest = {0, 0};
  for (int N = 0; N < Fl::screen_count(); ++N) {
    int X = 0, Y = 0, W = 0, H = 0;
    Fl::screen_xywh(X, Y, W, H, N);
    Largest.Width = std::max(Largest.Width, static_cast<int32_t>(W));
    Largest.Height = std::max(Largest.Height, static_cast<int32_t>(H));
  }
  return Largest;
}

// Gives the form the keyboard once the server shows it, when the focus lies
// with no window (the pointer's root, as on a server without a window
// manager); a window manager that runs has placed the focus itself.
void TakeFocusOnceMapped(void* Data) {
  auto* Form = static_cast<TForm1*>(Data);
  XWindowAttributes Attributes;
  // The form may have been hidden before the timer fires. It then has no X window to ask about, so
  // shown() is tested first and the timer is not armed again.
  if (!Form->shown() || !XGetWindowAttributes(fl_display, fl_xid(Form), &Attributes)) return;
  // X answers XSetInputFocus with an error while the window is not viewable, hence another look
  // every 20 ms until it is.
  if (Attributes.map_state != IsViewable) return Fl::repeat_timeout(0.02, TakeFocusOnceMapped, Data);
  Window Focus = 0;
  int RevertTo = 0;
  XGetInputFocus(fl_display, &Focus, &RevertTo);
  if (Focus == PointerRoot || Focus == None) XSetInputFocus(fl_display, fl_xid(Form), RevertToPointerRoot, CurrentTime);
}

}  // namespace

// A pending timer holds a bare pointer to this form and would otherwise use it after destruction.
TForm1::~TForm1() { Fl::remove_timeout(TakeFocusOnceMapped, this); }

void TForm1::show() {
  Fl_Double_Window::show();
  // The callback runs from the event loop and not inside show(), which gives the server time to
  // map the window.
  Fl::add_timeout(0, TakeFocusOnceMapped, this);
}

// FLTK adds each new widget to the group that is open at that moment, and that group later deletes
// it. The order of creation and the end() calls therefore decide which page holds a control.
TForm1::TForm1() : Fl_Double_Window(567, 440) {
  copy_label(LAUNCHER_CAPTION.c_str());
  // On a 1920x1080 screen this gives x = (1920 - 567) / 2 = 676 and y = (1080 - 440) / 2 = 320.
  position((Fl::w() - w()) / 2, (Fl::h() - h()) / 2);

  // Drawn first, so the page control covers it.
  Label9 = NewLabel(20, 44, "Resolution");

  // The pages begin at y = 30, and the 24 pixels above them are where the tabs are drawn. Both end
  // at y = 402.
  PageControl1 = new Fl_Tabs(6, 6, 555, 396);

  System = new Fl_Group(6, 30, 555, 372, "System");
  LogToFile = new Fl_Check_Button(20, 42, LABEL_W, 22, "Log to file");
  Label1 = NewLabel(20, 74, "Textures cache size");
  TexturesCache = NewCacheSpinner(230, 74, 100);
  Label2 = NewLabel(20, 104, "Shaders cache size");
  ShadersCache = NewCacheSpinner(230, 104, 1);
  Label3 = NewLabel(20, 134, "Meshes cache size");
  MeshesCache = NewCacheSpinner(230, 134, 100);
  Label4 = NewLabel(20, 164, "Physics params cache size");
  PhysParamsCache = NewCacheSpinner(230, 164, 10);
  Label5 = NewLabel(20, 194, "Mech.systems cache size");
  MechSysCache = NewCacheSpinner(230, 194, 10);
  for (Fl_Box* Label : {Label1, Label2, Label3, Label4, Label5}) Label->deactivate();
  PurgeCache = new Fl_Check_Button(20, 232, 300, 22, "Purge all caches before launch");
  PurgeCache->deactivate();
  Label12 = NewLabel(20, 266, "Pass parameters to engine");
  Label12->deactivate();
  Params = new Fl_Input(230, 266, 310, ROW_H);
  Params->deactivate();
  System->end();

  Graphics = new Fl_Group(6, 30, 555, 372, "Graphics");
  Label7 = NewLabel(20, 44, "Resolution");
  Resolution = NewCombo(230, 44, {"800x600", "1024x768", "1280x1024", "1600x1200"});
  Label10 = NewLabel(20, 76, "Monitor frequency");
  Frequency = NewCombo(230, 76, {"60", "75", "85", "100", "120", "160"});
  Label6 = NewLabel(20, 108, "Bits per pixel");
  BitsPerPixel = NewCombo(230, 108, {"16", "32"});
  Label8 = NewLabel(20, 140, "Z-buffer bits");
  zBufferBits = NewCombo(230, 140, {"16", "24", "32"});
  Fullscreen = new Fl_Check_Button(20, 180, LABEL_W, 22, "Fullscreen");
  Stereo = new Fl_Check_Button(20, 206, LABEL_W, 22, "Stereo");
  Stereo->deactivate();
  Graphics->end();

  About = new Fl_Group(6, 30, 555, 372, "Sound");
  EnableSound = new Fl_Check_Button(20, 42, LABEL_W, 22, "Enable sound");
  // FLTK takes a plain function pointer, so the lambda captures nothing and receives the form as
  // its user data.
  EnableSound->callback([](Fl_Widget*, void* Form) { static_cast<TForm1*>(Form)->EnableSoundClick(); }, this);
  // Radio buttons exclude each other within their parent group, so these two get a group of their
  // own.
  AudioSubSystem = new Fl_Group(20, 100, 300, 70, "Audio subsystem:");
  AudioSubSystem->box(FL_ENGRAVED_FRAME);
  AudioSubSystem->align(FL_ALIGN_TOP_LEFT);
  Audio_BuiltIn = new Fl_Round_Button(32, 108, 270, 22, "Built-in subsystem (basic)");
  Audio_BuiltIn->type(FL_RADIO_BUTTON);
  Audio_External = new Fl_Round_Button(32, 138, 270, 22, "External subsystem (EAX)");
  Audio_External->type(FL_RADIO_BUTTON);
  Audio_External->deactivate();
  AudioSubSystem->end();
  About->end();

  TabSheet1 = new Fl_Group(6, 30, 555, 372, "About");
  Label14 = new Fl_Box(19, 34, 529, 18, "Quendarvik 3D Engine launcher. Version 0.56 alpha.");
  Label14->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  Label15 = new Fl_Box(19, 52, 529, 18);
  Label15->copy_label(COPYRIGHT_NOTICE.c_str());
  Label15->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  Image1 = new tLauncherPicture(19, 72, 529, 329);
  TabSheet1->end();

  PageControl1->end();
  PageControl1->value(Graphics);

  Button3 = new Fl_Button(6, 408, 90, 26, "Defaults");
  Button3->deactivate();
  Button1 = new Fl_Button(376, 408, 90, 26, "Launch");
  Button1->callback([](Fl_Widget*, void* Form) { static_cast<TForm1*>(Form)->Button1Click(); }, this);
  Button2 = new Fl_Button(471, 408, 90, 26, "Exit");
  Button2->callback([](Fl_Widget*, void* Form) { static_cast<TForm1*>(Form)->Button2Click(); }, this);
  end();

  // FormCreate starts from what the controls hold, so they need their defaults before it runs.
  ShowSettings(tLauncherSettings{});
}

void TForm1::FormCreate() {
  tLauncherSettings Settings = GetSettings();
  const std::string Problem = LoadSettings(Settings);
  // The controls are filled even when loading reported a problem, and before the message box
  // blocks.
  ShowSettings(Settings);
  if (!Problem.empty()) ShowMessage(LAUNCHER_CAPTION, Problem);
}

// Runs on a click and at the end of ShowSettings. Audio_External is left out and stays disabled
// whichever way the box is set.
void TForm1::EnableSoundClick() {
  const bool On = EnableSound->value() != 0;
  SetEnabled(AudioSubSystem, On);
  SetEnabled(Audio_BuiltIn, On);
  Audio_BuiltIn->value(On);
}

void TForm1::Button1Click() {
  const tLaunchResult Result = Launch(GetSettings(), LargestDisplay());
  switch (Result.Outcome) {
    case LAUNCH_REFUSED:
    case LAUNCH_SCRIPT_FAILED:
    case LAUNCH_INI_FAILED:
      // The form stays open, so the user can correct the input and try again.
      ShowMessage(LAUNCHER_CAPTION, Result.Message);
      return;
    case LAUNCH_ENGINE_FAILED:
      ShowMessage("FATAL:", Result.Message);
      // The form closes here too, once the message has been dismissed.
      break;
    case LAUNCH_STARTED:
      break;
  }
  // Hiding the last open window makes Fl::run return, which ends the program.
  hide();
}

void TForm1::Button2Click() { hide(); }

// Copies the text one character at a time and breaks a line as soon as it grows past Columns. With
// Columns = 4, "ab cd ef" becomes three lines, "ab", "cd" and "ef".
std::string WrapForMessageBox(const std::string& Text, size_t Columns) {
  std::string Out;
  size_t LineStart = 0;                 // where the line being filled begins in Out
  size_t LastBlank = std::string::npos;  // the last blank on that line
  for (const char C : Text) {
    Out += C;
    if (C == '\n') {
      LineStart = Out.size();
      LastBlank = std::string::npos;
      continue;
    }
    if (C == ' ') LastBlank = Out.size() - 1;
    if (Out.size() - LineStart <= Columns) continue;
    // The last blank turns into the line break, so the length of the text does not change and the
    // word begun after it moves down whole.
    if (LastBlank != std::string::npos) {
      Out[LastBlank] = '\n';
      LineStart = LastBlank + 1;
    } else {
      // Without a blank, the break goes in before the character just added: "abcde" with Columns =
      // 3 gives "abc" and "de".
      Out.insert(Out.size() - 1, "\n");
      LineStart = Out.size() - 1;
    }
    // The new line holds no blank yet, and the old index lies before its start.
    LastBlank = std::string::npos;
  }
  return Out;
}

void TForm1::ShowMessage(const std::string& Caption, const std::string& Text) {
  constexpr size_t MessageColumns = 80;  // about 560 pixels of the box's font
  // The title applies to the next dialog only, so it is set before each alert.
  fl_message_title(Caption.c_str());
  // fl_alert expects a format string, so the text goes in as an argument and a percent sign in it
  // is printed as it is.
  fl_alert("%s", WrapForMessageBox(Text, MessageColumns).c_str());
}

// Nothing is checked here. Stereo, PurgeCache and Params are disabled on the form but still read,
// so the values ShowSettings put there are passed on to Launch.
tLauncherSettings TForm1::GetSettings() const {
  tLauncherSettings Settings;
  Settings.LogToFile = LogToFile->value() != 0;
  Settings.Resolution = Resolution->value();
  Settings.BitsPerPixel = BitsPerPixel->value();
  Settings.zBufferBits = zBufferBits->value();
  Settings.Frequency = Frequency->value();
  Settings.Fullscreen = Fullscreen->value() != 0;
  Settings.Stereo = Stereo->value() != 0;
  Settings.EnableSound = EnableSound->value() != 0;
  Settings.PurgeCache = PurgeCache->value() != 0;
  Settings.Params = Params->value();
  return Settings;
}

void TForm1::ShowSettings(const tLauncherSettings& Settings) {
  LogToFile->value(Settings.LogToFile);
  Resolution->value(Settings.Resolution.c_str());
  BitsPerPixel->value(Settings.BitsPerPixel.c_str());
  zBufferBits->value(Settings.zBufferBits.c_str());
  Frequency->value(Settings.Frequency.c_str());
  Fullscreen->value(Settings.Fullscreen);
  Stereo->value(Settings.Stereo);
  EnableSound->value(Settings.EnableSound);
  PurgeCache->value(Settings.PurgeCache);
  Params->value(Settings.Params.c_str());
  // Setting a check box from code does not run its callback, so the sound controls are brought
  // into line by hand, after EnableSound has its value.
  EnableSoundClick();
}
