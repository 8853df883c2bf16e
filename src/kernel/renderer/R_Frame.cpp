/*
 * Starts each frame with a cleared buffer and hands the GL state from shader to shader, popping
 * the outgoing one's matrices first.
 */
#include "R_Frame.h"

#include "O_Shader.h"
#include "R_GLEntryPoints.h"

Q_DEFINE_CLASS(tFrame, tQObject)

void tFrame::Init() {
  inherited::Init();
  FogColor = {0.6f, 0.6f, 0.9f, 1.0f};
  // BeginFrame copies this over FogColor, so without it the first frame would clear to zeros.
  PendingFogColor = FogColor;
}

void tFrame::BeginFrame(bool WireFrame) {
  TotalTextStrings = 0;
  // A colour set during the last frame is the one this frame is cleared with.
  FogColor = PendingFogColor;
  GL.glClearColor(FogColor.X, FogColor.Y, FogColor.Z, FogColor.W);
  GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  GL.glEnableClientState(GL_VERTEX_ARRAY);
  GL.glLineWidth(1.0f);
  GL.glPolygonMode(GL_FRONT_AND_BACK, WireFrame ? GL_LINE : GL_FILL);
}

void tFrame::SetState(tShaderResource* Shader) {
  RestoreMatrices();
  Shader->SetState();
  State_CurrentShader = Shader;
}

void tFrame::RestoreMatrices() {
  if (State_CurrentShader) State_CurrentShader->RestoreMatrices();
}

void tFrame::UpdateState(tShaderResource* Shader) {
  RestoreMatrices();
  // The outgoing shader must still be current here; it is null before any was applied.
  Shader->UpdateState(State_CurrentShader);
  State_CurrentShader = Shader;
}
