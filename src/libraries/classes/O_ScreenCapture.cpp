/*
 * Ties the "ScreenShot" command to the life of the capture device and checks the configured image
 * format against the bitmap loaders the linker knows.
 */
#include "O_ScreenCapture.h"

#include "Globals.h"
#include "O_INIFile.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tScreenCaptureDevice, tQObject)

void tScreenCaptureDevice::Init() {
  tQObject::Init();
  Registrations.AddCommand("ScreenShot", ConsoleProc(this, &tScreenCaptureDevice::ScreenShotC));
}

void tScreenCaptureDevice::Done() {
  // The handler is bound to this object, so it is withdrawn before the base ends it.
  Registrations.TakeBack();
  tQObject::Done();
}

std::string tScreenCaptureDevice::ConfiguredExtension() {
  const std::string Ext = EngineINI->GetValue("Renderer", "ScreenshotsExtension");
  return Ext.empty() ? ".bmp" : Ext;
}

void tScreenCaptureDevice::RefuseUnsavableExtension() {
  const std::string Ext = ConfiguredExtension();
  // A shot's name ends in Ext, so its extension is what follows Ext's last dot.
  const size_t Dot = Ext.rfind('.');
  // "_small.png" gives ".PNG"; "bmp", having no dot, gives an empty string, which matches no
  // loader and so ends in the fatal message.
  const std::string Wanted = Dot == std::string::npos ? "" : UpCaseStr(Ext.substr(Dot));
  std::string Formats;
  bool Found = false;
  tQClass Class;
  // Indices start at 1 and the walk ends when FindInterface finds no more; loaders that are
  // invalid or cannot save are passed over without ending it.
  for (int32_t Index = 1; Linker->FindInterface("tBitmapLoader", Index, Class); ++Index) {
    const tClassInfo& Info = *Class.StaticClass;
    if (!Linker->IsClassValid(Class) || !Info.FileExtension || !Info.CanSave || !Info.CanSave()) continue;
    const std::string Saved = UpCaseStr(Info.FileExtension());
    Found |= !Wanted.empty() && Saved == Wanted;
    if (Formats.find(Saved) == std::string::npos) Formats += (Formats.empty() ? "" : ", ") + Saved;
  }
  if (Found) return;
  Logger->Fatal("Unable to find apropriate loader for: " + Ext + " (key ScreenshotsExtension of section [Renderer] " +
                "of StdConfig\\engine.ini; the formats screenshots can be saved in: " +
                (Formats.empty() ? std::string("none") : Formats) + ")");
}
