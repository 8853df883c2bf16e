/*
 * Gives a region its text, font, key filter and bindings, and animates its rolling and shrinking.
 * Init sets the defaults, after which AddParameter hands each layout parameter to its setter.
 * FRegionState drives the animation: GUI_Timer takes one step per call while a change is in
 * progress, and GUI_Minimized, GUI_Maximized or GUI_Shrinked sets the state that ends it.
 */
#include "I_View.h"

#include <cstdint>

#include "O_Console.h"
#include "O_Engine.h"
#include "O_Font.h"
#include "O_GUIManager.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "Q_Exceptions.h"
#include "Q_KeyCodes.h"
#include "R_Colors.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIView, tGUIRegion)

namespace {

// Refuses a layout's FONT whose width or height is not a whole number of 1 or
// more, and logs each token after them that is no style letter (the font
// ignores it).
void CheckFont(const std::string& Value) {
  // A face, then the cell's width and height in pixels; a face of several
  // words is quoted, or its words would be taken for the sizes.
  const char* const Sizes[2] = {"width", "height"};
  for (uint8_t N = 2; N <= 3; ++N) {
    const std::string Size = GetToken(Value, N);
    const bool Digits = !Size.empty() && Size.find_first_not_of("0123456789") == std::string::npos;
    // All digits yet no 32-bit integer means too large, as with 99999999999, and gets its own
    // message; the check below refuses the rest, such as 0, -8 or a word.
    if (Digits && !IsCorrectInt(Size))
      Logger->Fatal("FONT \"" + Value + "\": the " + Sizes[N - 2] + " \"" + Size + "\" is too large, at most " +
                    Int2Str(INT32_MAX) + ReadingPlace());
    if (!IsCorrectInt(Size) || Str2Int(Size) < 1)
      Logger->Fatal("FONT \"" + Value + "\": the " + Sizes[N - 2] + " must be a whole number of 1 or more, not \"" +
                    Size + "\" (a font is a face, a width and a height, then I, U or S; a face with blanks in quotes)" +
                    ReadingPlace());
  }
  for (uint8_t N = 4; !GetToken(Value, N).empty(); ++N) {
    const std::string Style = GetToken(Value, N);
    if (Style != "I" && Style != "U" && Style != "S")
      Logger->Log("FONT \"" + Value + "\": the token \"" + Style +
                  "\" is ignored (the styles are I, U and S, in capitals)" + ReadingPlace());
  }
}

}  // namespace

tViewsList* NewViewsList() {
  auto* List = new tViewsList;
  List->Init();
  return List;
}

void tGUIView::Init(const std::string& Param) {
  tGUIRegion::Init(Param);
  Engine->GUI->RegisterView(this);
  // The filter restarts here with the mouse buttons alone, so a derived class must add its keys
  // after this call.
  FKeyFilter.reset();
  for (uint8_t Key : {KeyLButton, KeyRButton, KeyMButton}) FKeyFilter.set(Key);
  // Null means the view owns no font and draws with the renderer's default, so there is nothing to
  // dispose of.
  FFont = nullptr;
  FFontID = Engine->Renderer->GetDefaultFontID();
  FBindedConsoleVariable.clear();
  FCommandsUsed = 0;
  TotalItems = 0;
  TextBuffer.clear();
}

void tGUIView::Done() {
  tProcScope Trail("tGUIView.Done()");
  if (FFont) tQObject::DisposeObject(FFont);
  Engine->GUI->UnRegisterView(this);
  tGUIRegion::Done();
}

void tGUIView::AddParameter(const std::string& Param, const std::string& Value) {
  tGUIRegion::AddParameter(Param, Value);
  if (Param == "FONT") {
    // Checked first, because SetFont passes the text on unchecked and disposes of the current font
    // before creating the new one.
    CheckFont(Value);
    SetFont(Value);
  }
  if (Param == "BINDCONSOLEVARIABLE") BindConsoleVariable(Value);
  if (Param == "BINDCONSOLECOMMAND") BindConsoleCommand(Value);
  if (Param == "TEXTITEM") AddTextItem(GetToken(Value, 1), GetToken(Value, 2));
}

void tGUIView::SetFont(const std::string& Param) {
  if (FFont) tQObject::DisposeObject(FFont);
  FFont = Engine->Renderer->CreateFont(Param);
  FFontID = FFont->GetFontID();
}

// Characters past the 255th are dropped without a message.
void tGUIView::SetText(const std::string& S) { TextBuffer = S.substr(0, 255); }

std::string tGUIView::OwnerText() {
  const std::string Owner = std::string("the ") + GetClass().Name;
  return GetAtomID().empty() ? Owner : Owner + " of ID \"" + GetAtomID() + "\"";
}

void tGUIView::BindConsoleVariable(const std::string& VarName) {
  if (!FBindedConsoleVariable.empty()) Logger->Fatal("Unable to rebind console variable: " + VarName);
  FBindedConsoleVariable = VarName;
}

void tGUIView::BindConsoleCommand(const std::string& CommandName) {
  tProcScope Trail("tGUIView.BindConsoleCommand(" + CommandName + ")");
  if (FCommandsUsed == MaxCommands)
    Logger->Fatal("Commands stack overflow: " + OwnerText() + " binds at most " + Int2Str(MaxCommands) +
                  " console commands, and \"" + CommandName + "\" is one more" + ReadingPlace());
  FConsoleCommands[FCommandsUsed++] = CommandName;
}

std::string tGUIView::GetCommand(int32_t N) const {
  // Numbers 1 to FCommandsUsed map to entries from 0; with no command bound the range is empty.
  CheckRange(N, 1, FCommandsUsed);
  return FConsoleCommands[N - 1];
}

void tGUIView::ExecuteCommandsStack(bool KeyState) {
  if (!KeyState) return;
  for (int32_t N = 0; N < FCommandsUsed; ++N) Console->QueryCommand(FConsoleCommands[N]);
}

void tGUIView::AddTextItem(const std::string& TextItem, const std::string& ItemValue) {
  if (TotalItems == MaxTextItems)
    Logger->Fatal("Text items list overflow: " + OwnerText() + " holds at most " + Int2Str(MaxTextItems) +
                  " text items, and \"" + TextItem + "\" is one more" + ReadingPlace());
  TextItems[TotalItems++] = {TextItem, ItemValue, QC_GREEN, QC_FLESH};
}

int32_t tGUIView::CenterTextHorizontal(const std::string& TextToCenter) {
  // With X = 100, X1 = 300 and five characters, 100 + 100 - 20 gives 180; a text wider than the
  // view starts left of X.
  return X + (X1 - X) / 2 - (TitleCharWidth * static_cast<int32_t>(TextToCenter.size())) / 2;
}

void tGUIView::OutTextXY(int32_t _X, int32_t _Y, const std::string& Text, const tVector4* Color) {
  Engine->Renderer->AddTextStringZFont(static_cast<float>(_X), static_cast<float>(_Y), Text, Color, FFontID);
}

void tGUIView::GUI_Minimized() {
  tGUIRegion::GUI_Minimized();
  FRegionState = REGION_MINIMIZED;
}

void tGUIView::GUI_Maximized() {
  tGUIRegion::GUI_Maximized();
  FRegionState = REGION_MAXIMIZED;
}

void tGUIView::GUI_Shrinked() {
  tGUIRegion::GUI_Shrinked();
  FRegionState = REGION_SHRINKED;
}

tGUIMessage tGUIView::GUI_Timer(float DeltaTime) {
  switch (FRegionState) {
    case REGION_MINIMIZING:
      // Rolling up aims at DefaultMinimalSize but ends once the height is down to CaptionHeight.
      if (H > CaptionHeight) {
        H -= (H - DefaultMinimalSize) / 4 + 1;
      } else {
        GUI_Minimized();
      }
      Y1 = Y + H;
      break;
    case REGION_MAXIMIZING:
      if (H < MaximizeHeight) {
        // Each step is a quarter of the rest plus 1: from 22 towards 222 the height goes to 73,
        // then 111. The 1 keeps it moving when the quarter rounds to 0, and the step never exceeds
        // the rest, so the height lands exactly on MaximizeHeight.
        H += (MaximizeHeight - H) / 4 + 1;
      } else {
        GUI_Maximized();
      }
      Y1 = Y + H;
      break;
    case REGION_SHRINKING:
      if (W > DefaultMinimalSize) {
        W -= (W - DefaultMinimalSize) / 4 + 1;
      } else {
        GUI_Shrinked();
      }
      X1 = X + W;
      break;
    default: break;
  }
  // The call that ends an animation has already changed the state, so it falls through to the
  // region's timer, which does not run while the animation lasts.
  if (FRegionState == REGION_MINIMIZING || FRegionState == REGION_MAXIMIZING || FRegionState == REGION_SHRINKING) {
    ForceUpdate();
    // The edges have moved, so the mouse may be over something else without having moved itself.
    return GUIMSG_RECHECK_MOUSE;
  }
  return tGUIRegion::GUI_Timer(DeltaTime);
}
