// tRenderingContext: a GL rendering context made for a viewport; the render
// device makes and owns its contexts. tRenderingTarget is a context that can
// be drawn into in place of the window (its size may be set apart from the
// viewport's, and drawing returns to the window with Restore).
#pragma once

#include <cstdint>

#include "O_Object.h"

class tViewport;

class tRenderingContext : public tQObject {
  Q_CLASS(tRenderingContext, tQObject)
public:
  virtual void DeleteContext() = 0;
  virtual void CreateContext() = 0;
  // Keeps the viewport, then makes the context for it.
  virtual void AttachToViewport(tViewport* NewViewport);
  virtual void SwapBuffers() = 0;
  virtual void MakeCurrent() = 0;
  // The context's handle (a pointer on this platform).
  virtual intptr_t GetRenderingContext() = 0;
  // A pixel-format index for the viewport's window.
  virtual int32_t ChoosePixelFormat() = 0;

  tViewport* Viewport = nullptr;
};

class tRenderingTarget : public tRenderingContext {
  Q_CLASS(tRenderingTarget, tRenderingContext)
public:
  // Deletes the context first: the target's own Done has run by then.
  void Done() override;

  virtual void OverrideTargetDimensions(int32_t Width, int32_t Height) = 0;
  virtual void Restore() = 0;
  virtual bool IsAvailable() = 0;
};
