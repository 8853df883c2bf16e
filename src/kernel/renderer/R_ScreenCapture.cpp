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

void tOGLScreenCaptureDevice::FramePresenting() {
  if (!Capturing) return;
  CapturedWidth = Engine->Viewport->GetViewportWidth();
  CapturedHeight = Engine->Viewport->GetViewportHeight();
  Captured.assign(static_cast<size_t>(CapturedWidth) * static_cast<size_t>(CapturedHeight), tRGB{});
  GLint ReadBuffer = GL_BACK;
  GL.glGetIntegerv(GL_READ_BUFFER, &ReadBuffer);
  GL.glReadBuffer(GL_BACK);
  // Rows of Width x 3 bytes: GL's default alignment of 4 would pad them and
  // write past the buffer whenever the width is not a multiple of 4.
  GL.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL.glReadPixels(0, 0, CapturedWidth, CapturedHeight, GL_RGB, GL_UNSIGNED_BYTE, Captured.data());
  GL.glPopClientAttrib();
  GL.glReadBuffer(static_cast<GLenum>(ReadBuffer));
  GL.glFinish();
  Capturing = false;
}

void tOGLScreenCaptureDevice::ScreenShotC(const std::string& Param) {
  tProcScope Scope("tOGLScreenCaptureDevice.SaveScreenShotC()");
  GL.glFinish();
  Capturing = true;
  Engine->Renderer->EndFrame();
  const bool Presented = !Capturing;  // FramePresenting took the frame
  Capturing = false;
  Logger->Guard(Presented, "The render device presented no frame to the screenshot");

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

  const tBMPRec Image{CapturedWidth, CapturedHeight, 1, false, Q_TEXTURE_2D, Captured.data(), nullptr};

  FileSystem->CreateDirs(ScreenShotDir);
  // The file is written beside itself and takes its name when it is closed.
  tStream* Stream = FileSystem->CreateFileWriter(Path, {WF_HALTONERRORS, WF_OVERWRITE});
  auto* Loader = static_cast<tBitmapLoader*>(tQObject::Instantiate(LoaderClass, ""));
  Loader->SaveBitmap(*Stream, Image);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  Console->Display("Screenshot saved to " + Path);
}
