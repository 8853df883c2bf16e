// What the mesh and ASE loader tests share: a temporary game folder with an
// engine.ini naming the mesh cache, two surface shaders, the empty one and the default material,
// the linker with the mesh, shader and loader classes, and the mesh loading
// setting over the real resources manager.
#pragma once

#include <optional>
#include <string>

#include "C_Linker.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "L_ASELoader.h"
#include "L_QSSLoader.h"
#include "M_OGLMeshResource.h"
#include "MeshLoadingEnvironment.h"
#include "TestFileSystem.h"

class tMeshTestEnvironment {
public:
  tMeshTestEnvironment() {
    Files.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nMeshesCachingDir=Cache\\Meshes\\\r\n");
    Files.Make("shaders/box.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Make("shaders/empty.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Make("shaders/default_material.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Make("shaders/other.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Mirror();
    TheLinker = NewObject<tObjectsLinker>();
    Linker = TheLinker;
    for (const tQClass& C : {tASELoader::StaticClass(), tQSSLoader::StaticClass(), tOGLShaderResource::StaticClass(),
                             tOGLMeshResource::StaticClass()})
      TheLinker->AddClass(C);
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    Setting.emplace();
    Device = Setting->Device;
    Manager = Setting->Manager;
  }
  ~tMeshTestEnvironment() {
    Setting.reset();
    DonePlain(EngineINI);
    Linker = nullptr;
    tQObject::DisposeObject(TheLinker);
  }

  tTestFileSystem Files;
  tObjectsLinker* TheLinker = nullptr;
  std::optional<tMeshLoadingEnvironment<tQResourcesManager>> Setting;
  tMeshDevice* Device = nullptr;
  tQResourcesManager* Manager = nullptr;
};
