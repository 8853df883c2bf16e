// Rendering targets and pixel formats.
// tPrimaryRenderingTarget draws into the viewport's SDL window through a GL
// context of the driver's own version. On this platform the window's pixel format is
// fixed when the window is made, so the viewport asks for it beforehand
// (RequestPixelFormat); the target's ChoosePixelFormat only reports what the
// window has. tPBuffer is an off-screen target: a framebuffer object in the
// primary context, whose image can be copied into a texture. tPixelFormatAttribs
// builds zero-terminated (attribute, value) lists of at most 32 pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "O_RenderingContext.h"
#include "O_PlainObject.h"

// What the window's GL buffers are asked to be, from the display settings.
struct tPixelFormatRequest {
  int32_t RedBits = 0, GreenBits = 0, BlueBits = 0, AlphaBits = 0;
  int32_t DepthBits = 0, StencilBits = 0;
  bool DoubleBuffer = false;
};

// 16 bits a pixel give 5/6/5 colour bits, anything else 8/8/8; no alpha;
// depth as zBufferBits; stencil always 8; double buffered.
tPixelFormatRequest PixelFormatFor(int32_t BitsPerPixel, int32_t zBufferBits);
// The depths a window is tried with for a zBufferBits setting, nearest
// first: the setting itself, then 32, 24 and 16 below it (32: 32, 24, 16).
// SDL takes a depth as a minimum, and a driver without that many bits makes
// no window at all.
std::vector<int32_t> DepthBitsToTry(int32_t zBufferBits);
// Asks SDL for that pixel format and a context of no forced version or
// profile: call it before the window is created.
void RequestPixelFormat(int32_t BitsPerPixel, int32_t zBufferBits);

class tPrimaryRenderingTarget : public tRenderingTarget {
  Q_CLASS(tPrimaryRenderingTarget, tRenderingTarget)
public:
  // Leaves no context current and deletes the window's context, if any.
  void DeleteContext() override;
  // Makes the window's context (it is current afterwards), swap interval 0,
  // and resolves the GL entry points.
  void CreateContext() override;
  void SwapBuffers() override;
  // Makes the window's context current and its framebuffer the one drawn
  // into, with the whole window as the GL viewport.
  void MakeCurrent() override;
  intptr_t GetRenderingContext() override { return reinterpret_cast<intptr_t>(RenderingContext); }
  // The SDL pixel format of the window (its pixel format is already set).
  int32_t ChoosePixelFormat() override;
  void OverrideTargetDimensions(int32_t Width, int32_t Height) override {}
  void Restore() override {}
  bool IsAvailable() override { return true; }

  void* RenderingContext = nullptr;  // the SDL_GLContext
};

class tPBuffer : public tRenderingTarget {
  Q_CLASS(tPBuffer, tRenderingTarget)
public:
  void Init() override;

  // The size of the next CreateContext; 0 takes the viewport's.
  void OverrideTargetDimensions(int32_t NewWidth, int32_t NewHeight) override;
  // The colour buffer's internal format (GL_RGBA8).
  int32_t ChoosePixelFormat() override;
  // Makes the framebuffer object in the current (primary) context.
  void CreateContext() override;
  // Draws into the framebuffer object from now on, with its size as viewport.
  void MakeCurrent() override;
  // A framebuffer object has one colour buffer: nothing to swap.
  void SwapBuffers() override {}
  // Deletes the framebuffer object; the primary context stays current and
  // drawing goes to the window's framebuffer.
  void DeleteContext() override;
  // The context the framebuffer object lives in (the primary one).
  intptr_t GetRenderingContext() override { return reinterpret_cast<intptr_t>(PBufferRContext); }
  bool IsAvailable() override;
  void Restore() override;

  // Copies the image into the texture the caller has bound to GL_TEXTURE_2D
  // (with its mipmaps); once until ReleaseTexture.
  virtual void BindTexture();
  virtual void ReleaseTexture();

  int32_t Width = 0, Height = 0;
  void* PBufferRContext = nullptr;  // the SDL_GLContext it was made in
  uint32_t PBuffer = 0;             // the framebuffer object
  uint32_t ColorBuffer = 0;         // its renderbuffers
  uint32_t DepthStencilBuffer = 0;
  bool Binded = false;
};

class tPixelFormatAttribs : public tPlainObject {
public:
  static constexpr int32_t MaxPairs = 32;

  virtual void Init() { ClearAttribs(); }
  void ClearAttribs();
  // A 33rd pair is refused through the fatal path.
  void SetIAttrib(int32_t Attrib, int32_t Value);
  void SetFAttrib(int32_t Attrib, float Value);
  const int32_t* GetIAttribs() const { return IAttribs; }
  const float* GetFAttribs() const { return FAttribs; }

  // The entries after the last pair stay 0, which ends the list.
  int32_t IAttribs[2 * MaxPairs + 1] = {};
  float FAttribs[2 * MaxPairs + 1] = {};
  int32_t NFAttribs = 0, NIAttribs = 0;
};
