// tGUIView: the base of everything the window manager knows by name. A view
// joins the manager's registry from its Init and leaves it in its Done; it
// adds a font, a key filter (the keys it keeps from the previous input
// device), one bound console variable, up to ten bound command lines, up to
// fifty text items (label and value), a text buffer, immediate text output
// and the timer that animates minimizing, maximizing and shrinking.
// tViewsList is the list type of views.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "Globals.h"
#include "I_Region.h"
#include "O_VarsManager.h"
#include "Q_Types.h"

class tFont;

// A set of key codes 0 to 255.
using tKeyFilter = std::bitset<256>;

struct tTextListItem {
  std::string ItemText;   // the label shown
  std::string ItemValue;  // the value stored in a bound variable
  tVector4 ItemSelectedColor;  // when it is the current item
  tVector4 ItemColor;          // otherwise
};

class tGUIView : public tGUIRegion {
  Q_CLASS(tGUIView, tGUIRegion)
public:
  static constexpr int32_t MaxCommands = 10;
  static constexpr int32_t MaxTextItems = 50;

  // The region's parameters; then the view registers with Engine->GUI.
  void Init(const std::string& Param) override;
  // Disposes the font and unregisters, then the children go.
  void Done() override;
  // "FONT", "BINDCONSOLEVARIABLE", "BINDCONSOLECOMMAND", "TEXTITEM" besides "ID".
  void AddParameter(const std::string& Param, const std::string& Value) override;

  // At most one variable: a second is fatal "Unable to rebind console variable: ".
  virtual void BindConsoleVariable(const std::string& VarName);
  // At most ten command lines: an eleventh is fatal "Commands stack overflow",
  // naming the view, the limit, the command and the layout line.
  virtual void BindConsoleCommand(const std::string& CommandName);
  // A label and its value; a fifty-first is fatal "Text items list overflow",
  // named as a command too many is.
  virtual void AddTextItem(const std::string& TextItem, const std::string& ItemValue);
  // The screen X at which a text of that many characters (8 pixels each) is centred.
  virtual int32_t CenterTextHorizontal(const std::string& TextToCenter);
  // The screen Y at which a line of text stands in the middle of the view's
  // height, whatever the window's size: OutTextXY draws a line's glyphs
  // about TextMiddle pixels below its Y.
  virtual int32_t CenterTextVertical() { return Y + H / 2 - TextMiddle; }
  static constexpr int32_t TextMiddle = 35;
  virtual bool IsKeyFiltered(uint8_t Key) { return FKeyFilter.test(Key); }
  virtual tKeyFilter GetKeyFilter() { return FKeyFilter; }
  // True: the view comes to the front of its siblings when clicked.
  virtual bool CanFocus() { return true; }
  virtual void SetText(const std::string& S);
  // Font description as the render device's CreateFont reads it.
  virtual void SetFont(const std::string& Param);
  virtual void SetKeyFilter(const tKeyFilter& KF) { FKeyFilter = KF; }
  // Draws the text at once at screen (_X, _Y) with the view's font.
  virtual void OutTextXY(int32_t _X, int32_t _Y, const std::string& Text, const tVector4* Color);
  // Pressed: every bound command line, in binding order, goes to the console's queue.
  virtual void ExecuteCommandsStack(bool KeyState);

  void GUI_Minimized() override;
  void GUI_Maximized() override;
  void GUI_Shrinked() override;
  // One step of the minimize, maximize or shrink animation.
  tGUIMessage GUI_Timer(float DeltaTime) override;

  // The bound variable's value through the typed interface of the variables
  // manager: a variable of another type than Value's ends the program with
  // the manager's type message, a missing one with "GetVar() variable not found: ".
  template <class T>
  void GetBoundVar(T& Value) {
    EngineVars->GetVar(FBindedConsoleVariable, Value);
  }
  template <class T>
  void SetBoundVar(const T& Value) {
    EngineVars->SetVar(FBindedConsoleVariable, Value);
  }

  std::string GetBoundVariableName() const { return FBindedConsoleVariable; }
  int32_t GetCommandsUsed() const { return FCommandsUsed; }
  std::string GetCommand(int32_t N) const;  // 1-based
  uint32_t GetFontID() const { return FFontID; }
  const std::string& GetText() const { return TextBuffer; }

  tTextListItem TextItems[MaxTextItems];  // entries 1..TotalItems are TextItems[0..TotalItems-1]
  int32_t TotalItems = 0;
  std::string TextBuffer;

protected:
  tKeyFilter FKeyFilter;
  tFont* FFont = nullptr;
  uint32_t FFontID = 0;
  std::string FBindedConsoleVariable;
  std::string FConsoleCommands[MaxCommands];
  int32_t FCommandsUsed = 0;

private:
  // The view as a refusal names it: its class, and its ID when it has one.
  std::string OwnerText();
};

class tViewsList : public tTypedList<tGUIView> {
public:
  tGUIView* GetView(int32_t N) const { return Get(N); }
};

// A new, empty views list; the caller ends it with Done + delete.
tViewsList* NewViewsList();
