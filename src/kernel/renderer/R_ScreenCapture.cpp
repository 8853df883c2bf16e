#include "R_ScreenCapture.h"

#include <vector>

#include "Globals.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Texture.h"
#include "O_Viewport.h"
#include "R_GLEntryPoints.h"
#include "Utils.h"

Q_DEFINE_CLASS(tOGLScreenCaptureDevice, tScreenCaptureDevice)

namespace {

// "shot" + Number of at least four digits + Ext: shot0000.bmp ... shot10000.bmp.
std::string AutomaticName(int32_t Number, const std::string& Ext) {
  std::string Digits = Int2Str(Number);
  if (Digits.size() < 4) Digits.insert(0, 4 - Digits.size(), '0');
  return "shot" + Digits + Ext;
}

// The window's last frame, rows bottom first, three bytes a pixel without padding.
std::vector<tRGB> ReadFrontBuffer(int32_t Width, int32_t Height) {
  std::vector<tRGB> Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  // The swap has just presented the frame: it is in the front buffer, while
  // the back buffer's content is undefined after a swap.
  GLint ReadBuffer = GL_BACK;
  GL.glGetIntegerv(GL_READ_BUFFER, &ReadBuffer);
  GL.glReadBuffer(GL_FRONT);
  // Rows of Width × 3 bytes: GL's default alignment of 4 would pad them and
  // write past the buffer whenever the width is not a multiple of 4.
  GL.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  GL.glPopClientAttrib();
  GL.glReadBuffer(static_cast<GLenum>(ReadBuffer));
  GL.glFinish();
  return Pixels;
}

}  // namespace

void tOGLScreenCaptureDevice::Init() {
  inherited::Init();
  ScreenShotNumber = 0;
  ScreenShotDir = "ScreenShots\\";
  Registrations.AddVars({{"ScreenShotDir", &ScreenShotDir}});
}

void tOGLScreenCaptureDevice::Done() {
  Registrations.TakeBack();
  inherited::Done();
}

void tOGLScreenCaptureDevice::ScreenShotC(const std::string& Param) {
  tProcScope Scope("tOGLScreenCaptureDevice.SaveScreenShotC()");
  GL.glFinish();
  Engine->Renderer->EndFrame();

  std::string Ext = EngineINI->GetValue("Renderer", "ScreenshotsExtension");
  if (Ext.empty()) Ext = ".bmp";
  std::string FileName = Param;
  if (FileName.empty())
    FileName = AutomaticName(ScreenShotNumber++, Ext);
  else
    FileSystem->RefuseNameOutside(FileName);
  const std::string Path = AddLastDelimiter(ScreenShotDir) + FileName;

  // The loader is found and asked before the file is made, so a format that
  // cannot be written leaves an existing file as it was.
  tQClass LoaderClass{};
  Linker->FindFileLoader("tBitmapLoader", Path, LoaderClass);
  const tClassInfo& Info = *LoaderClass.StaticClass;
  Logger->Guard(Info.CanSave && Info.CanSave(), Info.UpperName, " doesn't support saving");

  const int32_t Width = Engine->Viewport->GetViewportWidth();
  const int32_t Height = Engine->Viewport->GetViewportHeight();
  std::vector<tRGB> Pixels = ReadFrontBuffer(Width, Height);
  const tBMPRec Image{Width, Height, 1, false, Q_TEXTURE_2D, Pixels.data(), nullptr};

  FileSystem->CreateDirs(ScreenShotDir);
  // The file is written beside itself and takes its name when it is closed.
  tStream* Stream = FileSystem->CreateFileWriter(Path, {WF_HALTONERRORS, WF_OVERWRITE});
  auto* Loader = static_cast<tBitmapLoader*>(tQObject::Instantiate(LoaderClass, ""));
  Loader->SaveBitmap(*Stream, Image);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  Console->Display("Screenshot saved to " + Path);
}
