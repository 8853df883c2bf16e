#include "WinTTFManipulator.h"

#include <SDL.h>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "Utils.h"
#include "WinSystemFonts.h"

namespace {

constexpr size_t MaxFaceName = 32;
constexpr int32_t Bold = 700;

}  // namespace

Q_DEFINE_CLASS(tWindowsTTFManipulator, tFont)

void tWindowsTTFManipulator::Init(const std::string& Params) {
  inherited::Init(Params);
  auto Token = [&Params](size_t N) { return GetToken(Params, static_cast<uint8_t>(N)); };
  tFontRequest Request;
  Request.FaceName = Token(1).substr(0, MaxFaceName);
  Request.Width = Str2Int(Token(2));
  Request.Height = Str2Int(Token(3));
  Request.Weight = Bold;
  for (size_t N = 3; !Token(N).empty(); ++N) {
    Request.Italic = Request.Italic || Token(N) == "I";
    Request.Underline = Request.Underline || Token(N) == "U";
    Request.StrikeOut = Request.StrikeOut || Token(N) == "S";
  }
  Font = CreateSystemFont(Request);
  SelectFont(GetWindowDC(SDL_GL_GetCurrentWindow()), Font);
}

void tWindowsTTFManipulator::SetFontID(uint32_t ID) {
  inherited::SetFontID(ID);
  DeleteSystemFont(Font);
  Font = 0;
}

void tWindowsTTFManipulator::Done() {
  tProcScope Trail("tWindowsTTFManipulator.Done()");
  // The glyph lists live in the renderer's context; a font made without an
  // engine's renderer (by a tool) has none to free there.
  if (Engine && Engine->Renderer) Engine->Renderer->DeleteFont(this);
  DeleteSystemFont(Font);  // still held when no glyphs were built from it
  Font = 0;
  inherited::Done();
}
