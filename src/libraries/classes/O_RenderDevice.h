// tRenderDevice: the renderer as the rest of the engine sees it, reached as
// Engine->Renderer. The engine attaches it to the viewport (which makes the
// rendering context) and brackets every frame with BeginFrame / EndFrame.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"
#include "Q_Types.h"

enum tRenderTarget : int32_t { QRT_BACKBUFFER = 0, QRT_PBUFFER = 1 };

class tRenderDevice : public tQObject {
  Q_CLASS(tRenderDevice, tQObject)
public:
  // TargetViewport is the tViewport the context is made for.
  virtual bool CreateRenderingContext(tQObject* TargetViewport) = 0;
  virtual void DestroyRenderingContext() = 0;
  virtual void BeginFrame(tRenderTarget Target) {
    R_Vertices = 0;
    R_Triangles = 0;
  }
  virtual void EndFrame() = 0;
  // Queues a text drawn when the frame ends; (X, Y) in pixels from the top left.
  virtual void AddTextString(float X, float Y, const std::string& S, const tVector4* C) = 0;

  int64_t VerticesRendered() const { return R_Vertices; }
  int64_t TrianglesRendered() const { return R_Triangles; }

  bool ContextExist = false;
  int64_t R_Vertices = 0;
  int64_t R_Triangles = 0;
};
