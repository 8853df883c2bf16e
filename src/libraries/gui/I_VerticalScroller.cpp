/*
 * Turns mouse presses, keys and time into GUI_Scroll calls on the parent, one call per step. Mouse
 * movement sets SpinUp and SpinDown, and these flags, not the point of a click, decide which
 * shader is drawn, which way a press steps and which way a held button repeats. A press on an
 * arrow starts the repeat, GUI_Timer carries it on, and a release or the mouse leaving ends it.
 */
#include "I_VerticalScroller.h"

#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_RenderDevice.h"
#include "O_Shader.h"
#include "O_Timer.h"
#include "O_VertexArray.h"
#include "Q_KeyCodes.h"

Q_DEFINE_CLASS(tGUIVerticalScroller, tGUIButton)

void tGUIVerticalScroller::Init(const std::string& Param) {
  tGUIButton::Init(Param);
  SpinGeometry = Engine->Renderer->VertexArrayManager->AllocateVA(4, 3, GN_FALSE, PRIM_QUADS);
  SpinShader = LoadShader("interface\\shaders\\spin.shader");
  SpinUpShader = LoadShader("interface\\shaders\\spin_up.shader");
  SpinDownShader = LoadShader("interface\\shaders\\spin_down.shader");
  // Set after the base Init, since tGUIView::Init clears the filter and would drop these keys.
  for (uint8_t Key : {KeyWheelUp, KeyWheelDown, KeyUp, KeyDown}) FKeyFilter.set(Key);
  SpinUp = SpinDown = Spinning = false;
}

void tGUIVerticalScroller::Done() {
  if (SpinGeometry) tQObject::DisposeObject(SpinGeometry);
  tGUIButton::Done();
}

void tGUIVerticalScroller::Update() {
  Engine->Renderer->GeometryServer->CreateRect(SpinGeometry, static_cast<float>(X), static_cast<float>(Y),
                                               static_cast<float>(X1), static_cast<float>(Y1), 0);
}

void tGUIVerticalScroller::Render() {
  tShaderResource* S = SpinShader;
  if (SpinUp) S = SpinUpShader;
  if (SpinDown) S = SpinDownShader;
  Engine->Renderer->AddBuffer(SpinGeometry, S);
}

void tGUIVerticalScroller::Increment() {
  // A parent that is absent or no tGUIResponder fails the cast, and the step is dropped.
  if (auto* Parent = dynamic_cast<tGUIResponder*>(GetParentAtom())) Parent->GUI_Scroll(DIR_UP);
}

void tGUIVerticalScroller::Decrement() {
  if (auto* Parent = dynamic_cast<tGUIResponder*>(GetParentAtom())) Parent->GUI_Scroll(DIR_DOWN);
}

bool tGUIVerticalScroller::SpinButtonUpContains(tPoint Pnt) {
  Screen2Local(Pnt);
  // With H = 20, y = 10 is in neither half; with H = 21 the limit is 10.5, so 10 is up and 11 is
  // down.
  return Pnt.X >= 0 && Pnt.X <= W && Pnt.Y > 0 && Pnt.Y < H / 2.0;
}

bool tGUIVerticalScroller::SpinButtonDownContains(tPoint Pnt) {
  Screen2Local(Pnt);
  return Pnt.X >= 0 && Pnt.X <= W && Pnt.Y > H / 2.0 && Pnt.Y < H;
}

void tGUIVerticalScroller::GUI_MouseInside(tPoint Pnt) {
  tGUIButton::GUI_MouseInside(Pnt);
  SpinUp = SpinButtonUpContains(Pnt);
  SpinDown = SpinButtonDownContains(Pnt);
}

void tGUIVerticalScroller::GUI_MouseOutside(tPoint Pnt) {
  tGUIButton::GUI_MouseOutside(Pnt);
  SpinUp = SpinDown = Spinning = false;
}

void tGUIVerticalScroller::GUI_MouseLeft(tPoint Pnt, bool KeyState) {
  tGUIButton::GUI_MouseLeft(Pnt, KeyState);
  Spinning = false;
  if (!KeyState) return;
  LeftButtonTime = Engine->Timer->GetPreciseSeconds();
  CurrentRepeatRate = FirstRepeatRate;
  if (SpinUp) {
    Increment();
    Spinning = true;
  }
  if (SpinDown) {
    Decrement();
    Spinning = true;
  }
}

bool tGUIVerticalScroller::GUI_Key(uint8_t Key, bool KeyState) {
  if (KeyState) {
    if (Key == KeyWheelUp || Key == KeyUp) Increment();
    if (Key == KeyWheelDown || Key == KeyDown) Decrement();
  }
  return tGUIButton::GUI_Key(Key, KeyState);
}

tGUIMessage tGUIVerticalScroller::GUI_Timer(float DeltaTime) {
  if (Spinning) {
    const double Now = Engine->Timer->GetPreciseSeconds();
    if (Now - LeftButtonTime > CurrentRepeatRate) {
      // The waits run 0.5, 0.39, 0.28, 0.17 and then 0.06 s, which is no longer above 0.14 and so
      // stays.
      if (CurrentRepeatRate > FastestAbove) CurrentRepeatRate -= RateStep;
      // Counting from now, not from the moment the step was due, avoids a burst of steps after a
      // slow frame.
      LeftButtonTime = Now;
      if (SpinUp) Increment();
      if (SpinDown) Decrement();
    }
  }
  return tGUIButton::GUI_Timer(DeltaTime);
}
