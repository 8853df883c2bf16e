// tOpenGLExtensions: the capabilities of the driver behind the primary
// rendering target. Made by the render device right after the primary
// context is current: it writes the driver's identification and extension
// texts to the log, refuses a driver that lacks what the renderer needs (the
// first missing critical extension ends the program), remembers which
// extensions are present and sets the point-sprite size limits.
// What the driver says about itself is gathered first (tGLDriverFacts), so
// the checks run the same on the real driver and on facts a test gives.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"

enum tOptionality : int32_t { CRITICAL = 0, OPTIONAL = 1 };

// The driver's own texts and numbers, as the checks read them.
struct tGLDriverFacts {
  std::string Version, Vendor, Renderer;  // each cut to 255 characters
  std::string Extensions;                 // the whole GL extension text
  // The window system's extension text (GLX's on this platform); absent when
  // the window system gives none.
  bool HasWindowSystemExtensions = false;
  std::string WindowSystemExtensions;
  // The GLX version: 1.3 and later offer pbuffers and pixel formats.
  int32_t WindowSystemMajor = 0, WindowSystemMinor = 0;
  int32_t MaxTextureUnits = 0;  // GL_MAX_TEXTURE_UNITS_ARB
};

// Reads the facts of the driver whose context is current.
tGLDriverFacts ReadGLDriverFacts();

class tOpenGLExtensions : public tQObject {
  Q_CLASS(tOpenGLExtensions, tQObject)
public:
  // Reads the current context's driver, logs and checks it, then configures it.
  void Init() override;
  // Logs and checks the given facts; calls no GL (ConfigureExtensions does).
  virtual void Init(const tGLDriverFacts& Facts);

  std::string GetGLVersion() { return Driver.Version; }
  std::string GetGLVendor() { return Driver.Vendor; }
  std::string GetGLRenderer() { return Driver.Renderer; }
  const char* GetGLExtensions() { return Driver.Extensions.c_str(); }
  // The window system's extension text, or nil when it gives none.
  const char* GetWGLExtensions();

  // A plain substring test on the GL text, then on the window system's;
  // logs "Found: " or "Not found: " and the name.
  bool IsExtensionPresent(const std::string& Ext);
  // Absence of a CRITICAL extension is fatal; returns the presence.
  bool GuardExtension(tOptionality Optionality, const std::string& ExtName);
  bool VBOSupported() { return ARBVertexBufferObject; }

  void LogExtensions();
  void CheckExtensions();
  // Point sprites are drawn between 5 and 1,000 pixels.
  void ConfigureExtensions();

  bool ARBMultitexture = false;
  bool EXTTexture3D = false;
  bool ARBOcclusionQuery = false;
  bool MultiDrawArrays = false;
  bool EXTSecondaryColor = false;
  bool PBuffers = false;
  bool PixelFormat = false;
  bool RenderTexture = false;
  bool ARBVertexProgram = false;
  bool ARBFragmentProgram = false;
  bool ARBPointSprite = false;
  bool ARBPointParameters = false;
  bool ARBShaderObjects = false;
  bool ARBShadingLanguage = false;
  bool ARBTextureCompression = false;
  bool ARBVertexBufferObject = false;
  int32_t MaxTextureUnits = 0;

  tGLDriverFacts Driver;

private:
  // True when the window system offers what a WGL row names.
  bool WindowSystemOffers(const std::string& Ext) const;
};
