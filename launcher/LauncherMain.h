// The launcher's dialog: four pages of display, sound and system settings,
// and the buttons that start the engine or leave. The controls carry the
// names the dialog's design gives them; the work behind the buttons is done
// by LauncherProtocol, so the form only moves values between the controls
// and a tLauncherSettings.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Spinner.H>
#include <FL/Fl_Tabs.H>
#include <FL/x.H>

// The X11 headers name the mouse buttons Button1 to Button5 as macros; the
// form's buttons carry those names, so the macros go (the headers are
// guarded, so later includes do not bring them back).
#undef Button1
#undef Button2
#undef Button3

#include <string>

#include "LauncherPicture.h"
#include "LauncherSettings.h"

inline const std::string LAUNCHER_CAPTION = "Quendarvik 3D Engine launcher";

// The text with its lines broken at blanks so that none is longer than
// Columns (a word longer than that is broken where it reaches them): a message
// box is as wide as its longest line, and one long line ran off the screen.
std::string WrapForMessageBox(const std::string& Text, size_t Columns);

class TForm1 : public Fl_Double_Window {
public:
  // Builds the controls with their design-time values, centred on the screen.
  TForm1();
  ~TForm1() override;

  // Shows the form; on an X server without a window manager, where no one
  // gives a new window the keyboard, it takes the focus itself once mapped.
  void show() override;

  // Fills the controls from the script and the INI file. Called once the
  // form exists (not from the constructor), so that ShowMessage reaches the
  // most derived form.
  void FormCreate();
  // The sound controls follow the "Enable sound" check box.
  void EnableSoundClick();
  // Launch: writes the settings, starts the engine and closes the form;
  // input unfit for the script or a size outside 800x600 to the whole size
  // of the largest screen is refused and the form stays open.
  void Button1Click();
  // Exit: closes the form without writing anything.
  void Button2Click();

  Fl_Button* Button1;
  Fl_Button* Button2;
  Fl_Button* Button3;
  Fl_Box* Label9;
  Fl_Tabs* PageControl1;

  // Page "System".
  Fl_Group* System;
  Fl_Check_Button* LogToFile;
  Fl_Box* Label1;
  Fl_Spinner* TexturesCache;
  Fl_Box* Label2;
  Fl_Spinner* ShadersCache;
  Fl_Box* Label3;
  Fl_Spinner* MeshesCache;
  Fl_Box* Label4;
  Fl_Spinner* PhysParamsCache;
  Fl_Box* Label5;
  Fl_Spinner* MechSysCache;
  Fl_Check_Button* PurgeCache;
  Fl_Box* Label12;
  Fl_Input* Params;

  // Page "Graphics".
  Fl_Group* Graphics;
  Fl_Box* Label7;
  Fl_Input_Choice* Resolution;
  Fl_Box* Label10;
  Fl_Input_Choice* Frequency;
  Fl_Box* Label6;
  Fl_Input_Choice* BitsPerPixel;
  Fl_Box* Label8;
  Fl_Input_Choice* zBufferBits;
  Fl_Check_Button* Fullscreen;
  Fl_Check_Button* Stereo;

  // Page "Sound" (the design names this page About).
  Fl_Group* About;
  Fl_Check_Button* EnableSound;
  Fl_Group* AudioSubSystem;
  Fl_Round_Button* Audio_BuiltIn;
  Fl_Round_Button* Audio_External;

  // Page "About".
  Fl_Group* TabSheet1;
  Fl_Box* Label14;
  Fl_Box* Label15;
  tLauncherPicture* Image1;

protected:
  // Shows a message box with an alert icon and waits until it is closed.
  virtual void ShowMessage(const std::string& Caption, const std::string& Text);

private:
  tLauncherSettings GetSettings() const;
  void ShowSettings(const tLauncherSettings& Settings);
};
