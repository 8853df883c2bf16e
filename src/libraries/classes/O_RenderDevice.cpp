/*
 * Supplies what a render device does without touching the graphics API: its starting state, the
 * order of its shutdown and the reset of the frame's two counters.
 */
#include "O_RenderDevice.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tRenderDevice, tQObject)

void tRenderDevice::Init() {
  tProcScope Trail("tRenderDevice.Init()");
  tQObject::Init();
  VertexArrayManager = nullptr;
  GeometryServer = nullptr;
  ContextExist = false;
  R_Vertices = 0;
  R_Triangles = 0;
  MProjection_Matrix = Identity_Matrix4;
}

void tRenderDevice::Done() {
  tProcScope Trail("tRenderDevice.Done()");
  DestroyRenderingContext();
  tQObject::Done();
}

void tRenderDevice::BeginFrame(tRenderTarget Target) {
  R_Vertices = 0;
  R_Triangles = 0;
}
