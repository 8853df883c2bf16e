#include "R_ScreenCapture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Globals.h"
#include "O_Console.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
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

// A leading separator or a drive ("C:") names a folder of its own, not one under the data folder.
bool IsAbsolute(const std::string& Dir) {
  return (!Dir.empty() && (Dir[0] == '\\' || Dir[0] == '/')) || (Dir.size() >= 2 && Dir[1] == ':');
}

// The file system cuts a physical path at 255 characters: a cut one no
// longer ends with the file's name.
bool FitsTheFileSystem(const std::string& Path, const std::string& FileName) {
  const std::string Physical = FileSystem->NewFileToPhysical(Path);
  return Physical.size() >= FileName.size() &&
         UpCaseStr(Physical.substr(Physical.size() - FileName.size())) == UpCaseStr(FileName);
}

// What stands in the file's place on disk, links not followed (none when nothing does).
std::filesystem::file_status StatusOf(const std::string& Path) {
  std::error_code Error;
  return std::filesystem::symlink_status(tFileSystem::LinuxPath(FileSystem->NewFileToPhysical(Path)), Error);
}

// Whether a folder stands in the file's place: a file cannot be written over
// it (a link or any other file can).
bool HoldsAFolder(const std::string& Path) { return std::filesystem::is_directory(StatusOf(Path)); }

// Whether anything stands in the place of an automatic name: the counter
// restarts with every run, and a name taken by an earlier run's shot (or by
// anything else) is passed over rather than written over.
bool IsTaken(const std::string& Path) { return std::filesystem::exists(StatusOf(Path)); }

// A shot the command cannot take: said on the console and in the log, and the engine goes on.
void RefuseShot(const std::string& Refusal) {
  Logger->Log(Refusal);
  Console->DisplayError(Refusal);
}

}  // namespace

void tOGLScreenCaptureDevice::Init() {
  inherited::Init();
  ScreenShotNumber = 0;
  ScreenShotDir = "ScreenShots\\";
  Registrations.AddVars({{"ScreenShotDir", &ScreenShotDir}});
}

void tOGLScreenCaptureDevice::Done() {
  for (const tPendingShot& Shot : Pending) Logger->Log("No frame followed: screenshot not taken: " + Shot.Path);
  Registrations.TakeBack();
  inherited::Done();
}

void tOGLScreenCaptureDevice::ScreenShotC(const std::string& Param) {
  tProcScope Scope("tOGLScreenCaptureDevice.SaveScreenShotC()");
  if (IsAbsolute(ScreenShotDir))
    return RefuseShot("ScreenShotDir must name a folder under the data folder, not an absolute path: \"" +
                      ScreenShotDir + "\"");
  FileSystem->RefuseNameOutside(ScreenShotDir);
  // A file there would only be found when the shot is written, as a path not found.
  const std::string Folder = ScreenShotDir.substr(0, ScreenShotDir.find_last_not_of('\\') + 1);
  const tDirectoryEntry* Entry = Folder.empty() ? nullptr : FileSystem->GetDirectoryEntry(Folder);
  if (Entry && !Entry->IsDirectory())
    return RefuseShot("ScreenShotDir names the file \"" + Folder +
                      "\", not a folder: name a folder under the data folder, such as ScreenShots\\");

  const std::string Ext = ConfiguredExtension();
  std::string FileName = Param;
  if (FileName.empty()) {
    // The counter's last value names no shot: it would have no next.
    while (ScreenShotNumber < NoNameLeft &&
           IsTaken(AddLastDelimiter(ScreenShotDir) + AutomaticName(ScreenShotNumber, Ext)))
      ++ScreenShotNumber;
    if (ScreenShotNumber == NoNameLeft)
      return RefuseShot("Screenshot not saved: every automatic name up to \"" + AutomaticName(NoNameLeft - 1, Ext) +
                        "\" is taken: give the file a name (ScreenShot <name>)");
    FileName = AutomaticName(ScreenShotNumber, Ext);
  } else {
    FileSystem->RefuseNameOutside(FileName);
  }
  const std::string Path = AddLastDelimiter(ScreenShotDir) + FileName;
  if (!FitsTheFileSystem(Path, FileName))
    return RefuseShot("Screenshot name too long for the file system: \"" + FileName + "\"");
  if (HoldsAFolder(Path))
    return RefuseShot("Screenshot not saved: \"" + Path + "\" is a folder: name a file");

  // The loader is found and asked before the file is made, so a format that
  // cannot be written leaves an existing file as it was.
  tQClass LoaderClass{};
  Linker->FindFileLoader("tBitmapLoader", Path, LoaderClass);
  const tClassInfo& Info = *LoaderClass.StaticClass;
  Logger->Guard(Info.CanSave && Info.CanSave(), Info.UpperName, " doesn't support saving");
  if (Param.empty()) ++ScreenShotNumber;
  Pending.push_back({ScreenShotDir, Path, LoaderClass});
}

void tOGLScreenCaptureDevice::FramePresenting() {
  if (Pending.empty()) return;
  tProcScope Scope("tOGLScreenCaptureDevice.FramePresenting()");
  const int32_t Width = Engine->Viewport->GetViewportWidth();
  const int32_t Height = Engine->Viewport->GetViewportHeight();
  std::vector<tRGB> Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height));  // rows bottom first
  GLint ReadBuffer = GL_BACK;
  GL.glGetIntegerv(GL_READ_BUFFER, &ReadBuffer);
  GL.glReadBuffer(GL_BACK);
  // Rows of Width x 3 bytes: GL's default alignment of 4 would pad them and
  // write past the buffer whenever the width is not a multiple of 4.
  GL.glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL.glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  GL.glPopClientAttrib();
  GL.glReadBuffer(static_cast<GLenum>(ReadBuffer));
  GL.glFinish();

  const tBMPRec Image{Width, Height, 1, false, Q_TEXTURE_2D, Pixels.data(), nullptr};
  // Taken out first: a shot asked while these are written waits for the next frame.
  const std::vector<tPendingShot> Shots = std::move(Pending);
  Pending.clear();
  for (const tPendingShot& Shot : Shots) Save(Shot, Image);
}

void tOGLScreenCaptureDevice::Save(const tPendingShot& Shot, const tBMPRec& Image) {
  FileSystem->CreateDirs(Shot.Dir);
  // The file is written beside itself and takes its name when it is closed.
  tStream* Stream = FileSystem->CreateFileWriter(Shot.Path, {WF_HALTONERRORS, WF_OVERWRITE});
  auto* Loader = static_cast<tBitmapLoader*>(tQObject::Instantiate(Shot.LoaderClass, ""));
  Loader->SaveBitmap(*Stream, Image);
  tQObject::DisposeObject(Loader);
  DonePlain(Stream);
  Console->Display("Screenshot saved to " + Shot.Path);
}
