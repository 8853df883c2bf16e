#include "R_GLDriverPreload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

void* Open(const std::string& Name) { return dlopen(Name.c_str(), RTLD_NOW | RTLD_LOCAL); }

// The folder Mesa takes its drivers from: the one the environment names, or
// "dri" beside Mesa's GLX library.
std::string DriverFolder(void* MesaGLX) {
  if (const char* Chosen = std::getenv("LIBGL_DRIVERS_PATH")) {
    const std::string Paths = Chosen;
    return Paths.substr(0, Paths.find(':'));
  }
  link_map* Map = nullptr;
  if (dlinfo(MesaGLX, RTLD_DI_LINKMAP, &Map) != 0 || Map == nullptr) return "";
  const std::string Path = Map->l_name;
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? "" : Path.substr(0, Slash) + "/dri";
}

}  // namespace

void PreloadGLDriver() {
  std::thread([] {
    // The window's GL library (glvnd's libGL), the vendor library it hands
    // Mesa's calls to, and Mesa's driver, which holds every driver of the
    // system in one file under as many names, the software one among them.
    Open("libGL.so.1");
    if (void* MesaGLX = Open("libGLX_mesa.so.0")) {
      const std::string Folder = DriverFolder(MesaGLX);
      if (!Folder.empty()) Open(Folder + "/swrast_dri.so");
    }
    // The render device's mipmap builder.
    Open("libGLU.so.1");
  }).detach();
}
