#include "I_StdConsole.h"

#include <algorithm>

#include "Globals.h"
#include "I_InputLine.h"
#include "M_Matrix.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_Viewport.h"
#include "Q_KeyCodes.h"
#include "Q_Version.h"
#include "R_Colors.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIStdConsole, tGUIView)

namespace {

// The console view that owns "CloseConsole"; nil while none lives.
tGUIStdConsole* OpenConsoleView = nullptr;

// Set while a line sent from the view runs: a key that line sends ("SendKey")
// comes back to the view under the mouse, and is no typing.
bool LineRunning = false;

}  // namespace

int32_t tGUIStdConsole::MaxLineLength() {
  return std::min<int32_t>(255, static_cast<int32_t>(int64_t{Engine->EngineConfig.ScreenWidth} * 128 / 1024));
}

void tGUIStdConsole::Init(const std::string& Param) {
  tProcScope Trail("tGUIStdConsole.Init(" + Param + ")");
  tGUIView::Init(Param);
  CT = Identity_Matrix4;
  C_Position = ClosedPosition;
  ConsoleShader = static_cast<tShaderResource*>(Resources->LoadShader("interface\\shaders\\console.shader"));
  TextBarShader = static_cast<tShaderResource*>(Resources->LoadShader("interface\\shaders\\console_textbar.shader"));
  tVertexArrayManager* VAs = Engine->Renderer->VertexArrayManager;
  ConsoleGeometry = VAs->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  TextBarGeometry = VAs->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  if (OpenConsoleView) {
    Refused = true;
    FVisible = false;
    FRegionState = REGION_MINIMIZED;
    Console->DisplayError("The console view is open already");
    return;
  }
  OpenConsoleView = this;
  FRegionState = REGION_MAXIMIZING;
  Console->LocalHUDVisible = true;
  Console->LocalHUDTakesInput = true;
  Registrations.AddCommand("CloseConsole", ConsoleProc(this, &tGUIStdConsole::CloseConsoleC));
  TextBuffer = Console->GetCommandsHistory()->GetCurrentCommand().substr(0, MaxLineLength());
}

void tGUIStdConsole::Done() {
  tProcScope Trail("tGUIStdConsole.Done()");
  if (!Refused) {
    if (Console) {
      Console->GetCommandsHistory()->SetCurrentCommand(TextBuffer);
      Console->LocalHUDVisible = false;
      Console->LocalHUDTakesInput = false;
    }
    Registrations.TakeBack();
    OpenConsoleView = nullptr;
  }
  if (ConsoleGeometry) tQObject::DisposeObject(ConsoleGeometry);
  if (TextBarGeometry) tQObject::DisposeObject(TextBarGeometry);
  tGUIView::Done();
}

void tGUIStdConsole::Update() {
  tProcScope Trail("tGUIStdConsole.Update(" + ClassName() + ")");
  // The console spans the whole width, wherever the layout put its region.
  const float VW = static_cast<float>(Engine->Viewport->GetViewportWidth());
  tGeometryServer* Server = Engine->Renderer->GeometryServer;
  Server->CreateRect(ConsoleGeometry, 0, 0, VW, 432, 0);
  Server->CreateRect(TextBarGeometry, 0, 410, VW, 428, 0);
}

void tGUIStdConsole::Render() {
  tRenderDevice* Renderer = Engine->Renderer;
  // The background comes down from above, the text bar up from below.
  CT(4, 2) = static_cast<float>(-C_Position);
  Renderer->BeginTransform(QFT_REPLACE, &CT);
  Renderer->AddBuffer(ConsoleGeometry, ConsoleShader);
  Renderer->EndTransform(QFT_REPLACE);
  CT(4, 2) = static_cast<float>(C_Position);
  Renderer->BeginTransform(QFT_REPLACE, &CT);
  Renderer->AddBuffer(TextBarGeometry, TextBarShader);
  Renderer->EndTransform(QFT_REPLACE);

  tConsoleMessagesHistory* Messages = Console->GetMessagesHistory();
  const int32_t Shown = std::min(ShownMessages, Messages->GetTotalMessages());
  for (int32_t I = 1; I <= Shown; ++I) {
    const tConsoleMessage Message = Messages->GetMessage(I);  // 1 is the newest, drawn lowest
    OutTextXY(0, (ShownMessages - I) * 16 - C_Position, Message.Msg, &Message.MsgColor);
  }
  // The typed line shows its end when it would reach the version text.
  const int32_t VersionX = Engine->Viewport->GetViewportWidth() - 90;
  const size_t Fits = static_cast<size_t>(std::max(0, (VersionX - TitleCharWidth) / TitleCharWidth - 2));
  const std::string Typed = TextBuffer.size() > Fits ? TextBuffer.substr(TextBuffer.size() - Fits) : TextBuffer;
  OutTextXY(0, C_Position + 384, ">" + Typed + "_", &QC_WHITE);
  OutTextXY(VersionX, C_Position + 384, EngineFullVersion, &QC_LIMEGREEN);
}

tGUIMessage tGUIStdConsole::GUI_Timer(float DeltaTime) {
  switch (FRegionState) {
    case REGION_MAXIMIZING:
      if (C_Position > SlideStep) {
        C_Position -= SlideStep;
      } else {
        GUI_Maximized();
      }
      break;
    case REGION_MINIMIZING:
      if (C_Position < ClosedPosition) {
        C_Position += SlideStep;
      } else {
        GUI_Minimized();
      }
      break;
    case REGION_MINIMIZED: return GUIMSG_REQUEST_CLOSE;
    default: break;
  }
  return GUIMSG_NOTHING;
}

void tGUIStdConsole::CloseConsoleC(const std::string& Param) {
  FRegionState = REGION_MINIMIZING;
  Console->LocalHUDTakesInput = false;  // the game has its keys and mouse while the view slides away
  // The motion read before the closing key was made over the open view: the
  // game steers by what comes after it, though both came in one reading of
  // the events. The pointer stays where it is.
  if (Engine && Engine->Viewport) {
    tMouseCursorInformation& Mouse = *Engine->Viewport->GetMouseCursorInfo();
    Mouse.CenterOffsX = Mouse.CenterOffsY = 0;
  }
}

bool tGUIStdConsole::GUI_Key(uint8_t Key, bool KeyState) {
  // A key sent by the running line goes on to the game, as the line asked.
  if (LineRunning) return KeyState;
  if (!KeyState || Refused) return false;
  tConsoleCommandsHistory* History = Console->GetCommandsHistory();
  if (IsKeyAlphaNumeric(Key)) {
    if (static_cast<int32_t>(TextBuffer.size()) < MaxLineLength()) {
      TextBuffer += tGUIInputLine::TypedCharacter(Key);
    }
    History->SetCurrentCommand(TextBuffer);
    return false;
  }
  switch (Key) {
    case KeyBack:
    case KeyLeft:
      if (!TextBuffer.empty()) TextBuffer.pop_back();
      break;
    case KeyReturn:
      if (!TextBuffer.empty()) SendLine();  // the view may be gone now: nothing follows
      break;
    case KeyEscape:
      if (TextBuffer.empty()) {
        CloseConsoleC("");
      } else {
        TextBuffer.clear();
      }
      break;
    case KeyTab:
    case KeyBackQuote: CloseConsoleC(""); break;
    case KeyUp: TextBuffer = History->MoveBack().substr(0, MaxLineLength()); break;
    case KeyDown: TextBuffer = History->MoveForward().substr(0, MaxLineLength()); break;
    default: break;
  }
  return false;
}

void tGUIStdConsole::SendLine() {
  // Taken out of the view first: the command may dispose this view.
  std::string Line = TextBuffer;
  TextBuffer.clear();
  const size_t Start = Line.find_first_not_of("/\\");
  Line.erase(0, Start == std::string::npos ? Line.size() : Start);
  Console->GetCommandsHistory()->PutCommand(Line);
  Console->DisplayInfoTip("/" + Line);
  LineRunning = true;
  Console->SendCommand(Line, true);
  LineRunning = false;
}
