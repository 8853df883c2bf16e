/*
 * Binds contexts to viewports; CreateContext takes no argument, so AttachToViewport sets Viewport
 * before calling it.
 */
#include "O_RenderingContext.h"

Q_DEFINE_CLASS(tRenderingContext, tQObject)
Q_DEFINE_CLASS(tRenderingTarget, tRenderingContext)

void tRenderingContext::AttachToViewport(tViewport* NewViewport) {
  Viewport = NewViewport;
  CreateContext();
}

void tRenderingTarget::Done() {
  DeleteContext();
  tRenderingContext::Done();
}
