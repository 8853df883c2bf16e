// tGUIWindow: the framed window of a layout. It has a caption with its title
// and a close button, three borders and a resize corner; it may be dragged
// by its caption, resized by its corner and snaps to the other dockable
// views. It opens by unrolling from its caption, rolls up and down on a
// double-click of the caption, and closes with an animation (roll up, then
// shrink), after which it queues its bound console commands and asks the
// window manager to dispose of it. Its children are drawn clipped to its body
// and caption through the stencil mask.
#pragma once

#include <string>

#include "I_Panel.h"

class tShaderResource;
class tVertexArray;

class tGUIWindow : public tGUIPanel {
  Q_CLASS(tGUIWindow, tGUIPanel)
public:
  static constexpr int32_t BorderWidth = 8;
  static constexpr int32_t CloseButtonSize = 16;

  // Created rolled up to its caption (H = 22), unrolling to the layout height.
  void Init(const std::string& Param) override;
  void Done() override;
  void Render() override;
  // Ends the clipping to the window that Render started.
  void PostRender() override;
  void Update() override;
  bool IsRegionDockable() override { return true; }
  bool IsRegionDraggable() override { return true; }
  bool IsRegionSizeable() override { return true; }
  // Room for the title, the close button and a margin.
  int32_t SuggestMinimalWidth() override;
  bool CaptionCloseButtonContains(tPoint Pnt) override;
  // The region's corner, less the close button: rolled up, the window's
  // corner lies over the button, and a press there must close, not resize.
  bool ContainsRightCorner(tPoint Pnt) override;

  void GUI_MouseInside(tPoint Pnt) override;
  void GUI_MouseOutside(tPoint Pnt) override;
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
  void GUI_LDoubleClick(tPoint Pnt) override;
  // Drives the close animation; once shrunk, queues the bound commands and
  // asks to be closed.
  tGUIMessage GUI_Timer(float DeltaTime) override;

  bool IsCaptionHighlighted() const { return CaptionHighlighted; }
  bool IsCloseButtonHighlighted() const { return CloseButtonHighlighted; }
  bool IsResizeCornerHighlighted() const { return ResizeCornerButtonHighlighted; }
  bool IsRequestingClose() const { return RequestingClose; }

private:
  tVertexArray* CaptionGeometry = nullptr;
  tShaderResource* CaptionShader = nullptr;
  tShaderResource* CaptionHighlightShader = nullptr;
  bool CaptionHighlighted = false;
  tVertexArray* LeftBorderGeometry = nullptr;
  tShaderResource* LeftBorderShader = nullptr;
  tVertexArray* RightBorderGeometry = nullptr;
  tShaderResource* RightBorderShader = nullptr;
  tVertexArray* BottomBorderGeometry = nullptr;
  tShaderResource* BottomBorderShader = nullptr;
  tVertexArray* ResizeCornerGeometry = nullptr;
  tShaderResource* ResizeCornerShader = nullptr;
  tShaderResource* ResizeCornerHighlightShader = nullptr;
  bool ResizeCornerButtonHighlighted = false;
  tVertexArray* CloseButtonGeometry = nullptr;
  tShaderResource* CloseButtonShader = nullptr;
  tShaderResource* CloseButtonHighlightShader = nullptr;
  tShaderResource* CloseButtonCaptionHighlightedShader = nullptr;
  bool CloseButtonHighlighted = false;
  bool RequestingClose = false;  // the close button was pressed: the window is closing
};
