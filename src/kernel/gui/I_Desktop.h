// tGUIDesktop: the root of the user-interface tree. A view over the whole
// window that draws nothing itself, holds every top-level view as a child and
// draws the software mouse cursor over everything at the end of each frame.
#pragma once

#include "I_View.h"

class tShaderResource;
class tVertexArray;

class tGUIDesktop : public tGUIView {
  Q_CLASS(tGUIDesktop, tGUIView)
public:
  static constexpr int32_t CursorSize = 32;

  // The view over the whole window ("0 0 1 1 Desktop") that filters no key,
  // the cursor's square and its three shaders.
  void Init() override;
  void Done() override;
  void Render() override {}
  void Update() override {}
  void PostRender() override {}
  bool IsRegionDraggable() override { return false; }
  bool IsRegionSizeable() override { return false; }

  // The cursor of the manager's form at the mouse position, less its hot spot.
  virtual void RenderCursor();

private:
  tVertexArray* FSoftCursor = nullptr;
  tShaderResource* FArrowCursorShader = nullptr;
  tShaderResource* FSizeAllCursorShader = nullptr;
  tShaderResource* FSizeNWSECursorShader = nullptr;
};
