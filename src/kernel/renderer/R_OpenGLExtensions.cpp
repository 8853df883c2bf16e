#include "R_OpenGLExtensions.h"

#include <dlfcn.h>
#include <X11/Xlib.h>  // the Display of the current GLX context (DefaultScreen)

#include <string_view>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "R_GLEntryPoints.h"

Q_DEFINE_CLASS(tOpenGLExtensions, tQObject)

namespace {

// The checks in their order: the first missing critical one ends the program.
struct tExtensionRow {
  const char* Name;
  tOptionality Optionality;
  bool tOpenGLExtensions::*Field;
};
constexpr tExtensionRow ExtensionRows[] = {
    {"GL_ARB_multitexture", CRITICAL, &tOpenGLExtensions::ARBMultitexture},
    {"GL_EXT_texture3D", CRITICAL, &tOpenGLExtensions::EXTTexture3D},
    {"GL_ARB_point_sprite", CRITICAL, &tOpenGLExtensions::ARBPointSprite},
    {"GL_ARB_point_parameters", CRITICAL, &tOpenGLExtensions::ARBPointParameters},
    {"GL_ARB_vertex_program", CRITICAL, &tOpenGLExtensions::ARBVertexProgram},
    {"GL_ARB_fragment_program", CRITICAL, &tOpenGLExtensions::ARBFragmentProgram},
    {"GL_ARB_occlusion_query", CRITICAL, &tOpenGLExtensions::ARBOcclusionQuery},
    {"GL_ARB_shader_objects", CRITICAL, &tOpenGLExtensions::ARBShaderObjects},
    {"GL_ARB_shading_language_100", CRITICAL, &tOpenGLExtensions::ARBShadingLanguage},
    {"GL_ARB_texture_compression", CRITICAL, &tOpenGLExtensions::ARBTextureCompression},
    {"GL_EXT_multi_draw_arrays", CRITICAL, &tOpenGLExtensions::MultiDrawArrays},
    {"GL_EXT_secondary_color", CRITICAL, &tOpenGLExtensions::EXTSecondaryColor},
    {"WGL_ARB_pbuffer", CRITICAL, &tOpenGLExtensions::PBuffers},
    {"WGL_ARB_pixel_format", CRITICAL, &tOpenGLExtensions::PixelFormat},
    {"WGL_ARB_render_texture", CRITICAL, &tOpenGLExtensions::RenderTexture},
    {"GL_ARB_vertex_buffer_object", OPTIONAL, &tOpenGLExtensions::ARBVertexBufferObject},
};

constexpr int32_t MinTextureUnits = 4;

// A log line holds at most 4,096 characters with its time and call trail:
// longer texts go out in pieces of whole names, each well below that.
constexpr size_t LogPieceLength = 1024;

void LogLongText(std::string_view Text) {
  while (Text.size() > LogPieceLength) {
    size_t Cut = Text.rfind(' ', LogPieceLength);
    if (Cut == std::string_view::npos || Cut == 0) Cut = LogPieceLength;  // one name longer than a piece
    Logger->LogP(std::string(Text.substr(0, Cut)).c_str());
    Text.remove_prefix(Cut);
    if (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  }
  Logger->LogP(std::string(Text).c_str());
}

std::string GLText(GLenum Name) {
  const auto* Text = reinterpret_cast<const char*>(GL.glGetString(Name));
  return Text ? Text : "";
}

// The GLX side. Its functions come from the GL library itself, found by
// name: a context made through EGL (SDL's Wayland or offscreen window
// systems) answers a glX name with a dispatch stub that returns garbage, and
// a GLX function asked with no GLX context current answers nothing.
using tGetCurrentContext = void* (*)();
using tGetCurrentDisplay = Display* (*)();
using tQueryExtensionsString = const char* (*)(Display*, int);
using tQueryVersion = int (*)(Display*, int*, int*);

void ReadWindowSystemFacts(tGLDriverFacts& Facts) {
  void* GLX = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);  // loaded already when the context is GLX's
  if (!GLX) return;
  const auto GetCurrentContext = reinterpret_cast<tGetCurrentContext>(dlsym(GLX, "glXGetCurrentContext"));
  const auto GetCurrentDisplay = reinterpret_cast<tGetCurrentDisplay>(dlsym(GLX, "glXGetCurrentDisplay"));
  const auto QueryExtensionsString = reinterpret_cast<tQueryExtensionsString>(dlsym(GLX, "glXQueryExtensionsString"));
  const auto QueryVersion = reinterpret_cast<tQueryVersion>(dlsym(GLX, "glXQueryVersion"));
  Display* Dpy = GetCurrentContext && GetCurrentContext() && GetCurrentDisplay ? GetCurrentDisplay() : nullptr;
  if (Dpy) {
    if (QueryVersion) QueryVersion(Dpy, &Facts.WindowSystemMajor, &Facts.WindowSystemMinor);
    const char* Text = QueryExtensionsString ? QueryExtensionsString(Dpy, DefaultScreen(Dpy)) : nullptr;
    Facts.HasWindowSystemExtensions = Text != nullptr;
    if (Text) Facts.WindowSystemExtensions = Text;
  }
  dlclose(GLX);  // only the reference taken here
}

}  // namespace

tGLDriverFacts ReadGLDriverFacts() {
  tGLDriverFacts Facts;
  Facts.Version = GLText(GL_VERSION).substr(0, 255);
  Facts.Vendor = GLText(GL_VENDOR).substr(0, 255);
  Facts.Renderer = GLText(GL_RENDERER).substr(0, 255);
  Facts.Extensions = GLText(GL_EXTENSIONS);
  GLint Units = 0;
  GL.glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &Units);
  Facts.MaxTextureUnits = Units;
  ReadWindowSystemFacts(Facts);
  return Facts;
}

void tOpenGLExtensions::Init() {
  // The entry points, extension ones included, were resolved by the primary
  // rendering target when its context was made.
  Init(ReadGLDriverFacts());
  ConfigureExtensions();
}

void tOpenGLExtensions::Init(const tGLDriverFacts& Facts) {
  tQObject::Init();
  Driver = Facts;
  LogExtensions();
  CheckExtensions();
}

const char* tOpenGLExtensions::GetWGLExtensions() {
  return Driver.HasWindowSystemExtensions ? Driver.WindowSystemExtensions.c_str() : nullptr;
}

// Linux has no WGL: the three WGL rows are answered by what GLX and GL offer
// in their place (pbuffers and pixel formats since GLX 1.3, rendering into a
// texture through framebuffer objects).
bool tOpenGLExtensions::WindowSystemOffers(const std::string& Ext) const {
  const bool GLX13 = Driver.WindowSystemMajor > 1 || (Driver.WindowSystemMajor == 1 && Driver.WindowSystemMinor >= 3);
  if (Ext == "WGL_ARB_pbuffer" || Ext == "WGL_ARB_pixel_format") return GLX13;
  if (Ext == "WGL_ARB_render_texture") return Driver.Extensions.find("_framebuffer_object") != std::string::npos;
  return false;
}

bool tOpenGLExtensions::IsExtensionPresent(const std::string& Ext) {
  const bool Present = Driver.Extensions.find(Ext) != std::string::npos ||
                       (Driver.HasWindowSystemExtensions && Driver.WindowSystemExtensions.find(Ext) != std::string::npos) ||
                       WindowSystemOffers(Ext);
  Logger->Log((Present ? "Found: " : "Not found: ") + Ext);
  return Present;
}

bool tOpenGLExtensions::GuardExtension(tOptionality Optionality, const std::string& ExtName) {
  const bool Present = IsExtensionPresent(ExtName);
  if (Optionality == CRITICAL) Logger->Guard(Present, ExtName, " extension needed");
  return Present;
}

void tOpenGLExtensions::LogExtensions() {
  Logger->Log("OpenGL version   : " + Driver.Version);
  Logger->Log("OpenGL vendor    : " + Driver.Vendor);
  Logger->Log("OpenGL renderer  : " + Driver.Renderer);
  Logger->Log("OpenGL extensions: ");
  LogLongText(Driver.Extensions);
  Logger->Log("WGL extensions   : ");
  LogLongText(Driver.WindowSystemExtensions);
}

void tOpenGLExtensions::CheckExtensions() {
  for (const tExtensionRow& Row : ExtensionRows) this->*Row.Field = GuardExtension(Row.Optionality, Row.Name);

  // Characters, not numbers: "1.4" to "1.9" and every "2" and later pass.
  const std::string& V = Driver.Version;
  const bool VersionOk = (!V.empty() && V[0] >= '2') || (V.size() >= 3 && V[2] >= '4');
  Logger->Guard(VersionOk, "At least OpenGL 1.4.0 needed");

  MaxTextureUnits = Driver.MaxTextureUnits;
  Logger->Log("GL_MAX_TEXTURE_UNITS_ARB = " + std::to_string(MaxTextureUnits));
  Logger->Guard(MaxTextureUnits >= MinTextureUnits, "At least ", std::to_string(MinTextureUnits), " texture units needed");
}

void tOpenGLExtensions::ConfigureExtensions() {
  if (!ARBPointSprite) return;
  GL.glPointParameterfARB(GL_POINT_SIZE_MIN_ARB, 5.0f);
  GL.glPointParameterfARB(GL_POINT_SIZE_MAX_ARB, 1000.0f);
}
