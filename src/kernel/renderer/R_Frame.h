// tFrame: what lives for one frame of the render device: the surface shader
// whose state is applied (so the next one applies only what differs), the
// queue of screen texts drawn when the frame ends, and the fog colour the
// frame is cleared with. The device makes one with its rendering context and
// disposes it with the context; it calls BeginFrame at the start of every
// frame and EndFrame at its end, FlushBuffer after each drawn buffer.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"
#include "Q_Types.h"

class tShaderResource;

// One screen text, queued or drawn at once.
struct tTextString {
  float X = 0;  // pixels from the left edge
  float Y = 0;  // pixels from the top edge; the baseline is 40 pixels below
  float Z = 0;  // 1.0 when the device fills it
  tVector4 TextColor = {};
  std::string TextString;  // at most 255 characters
  uint32_t FontID = 0;     // first display list of the font
};

class tFrame : public tQObject {
  Q_CLASS(tFrame, tQObject)
public:
  // Both fog colours start as (0.6, 0.6, 0.9, 1.0).
  void Init() override;

  // Empties the text queue, takes the pending fog colour, clears colour,
  // depth and stencil in it, enables the vertex array, sets the line width
  // to 1 and draws polygons as lines (WireFrame) or filled.
  virtual void BeginFrame(bool WireFrame);
  // Nothing is left to do at the end of a frame or of a buffer: the device
  // presents the frame itself.
  virtual void EndFrame() {}
  virtual void FlushBuffer() {}
  // Applies the whole state of Shader and makes it the current shader.
  virtual void SetState(tShaderResource* Shader);
  // Applies what Shader changes against the current shader, then makes it current.
  virtual void UpdateState(tShaderResource* Shader);
  // Pops the matrices the current shader's animations pushed and its draw
  // did not pop (a state applied for texts, or at the start of a frame).
  // Each state is applied after this, and the device calls it at the end of
  // the frame, so the GL matrix stacks never grow from frame to frame.
  void RestoreMatrices();

  static constexpr int32_t MaxTextStrings = 1000;

  tShaderResource* State_CurrentShader = nullptr;  // not owned
  tTextString TextStrings[MaxTextStrings];  // the queue: entries 0 .. TotalTextStrings - 1
  int32_t TotalTextStrings = 0;
  tVector4 FogColor = {};         // the colour this frame was cleared with
  tVector4 PendingFogColor = {};  // the colour the next frame is cleared with
};
