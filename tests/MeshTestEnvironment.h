// What the mesh and ASE loader tests share: a temporary game folder with an
// engine.ini naming the mesh cache and a surface shader, the linker with the
// mesh, shader and loader classes, an engine whose device makes real meshes
// and shaders over heap vertex arrays (no GL context), the real geometry
// server and resources manager.
#pragma once

#include <string>
#include <vector>

#include "C_Linker.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "L_ASELoader.h"
#include "L_QSSLoader.h"
#include "M_OGLMeshResource.h"
#include "O_Engine.h"
#include "R_GeometryServer.h"
#include "R_OGLShaderResource.h"
#include "R_VertexArrays.h"
#include "RS_ResourcesManager.h"
#include "RecordingEngine.h"
#include "StandInRenderDevice.h"
#include "TestFileSystem.h"

// Makes real meshes and shaders, and records what it is asked to draw.
class tMeshTestDevice : public tStandInRenderDevice {
  Q_CLASS(tMeshTestDevice, tStandInRenderDevice)
public:
  struct tDraw {
    tMatrix4 Transform;  // the one multiplied on for the draw
    tVertexArray* Geometry;
    tShaderResource* Shader;
  };
  void BeginTransform(tTransformType, const tMatrix4* M) override { Transform = *M; }
  void EndTransform(tTransformType) override { Transform = Identity_Matrix4; }
  void AddBuffer(tVertexArray* Geometry, tShaderResource* Shader) override { Draws.push_back({Transform, Geometry, Shader}); }

  tMeshResource* CreateMesh() override { return Linker->InstantiateAs<tMeshResource>("tOGLMeshResource", ""); }
  tShaderResource* CreateShader() override {
    return Linker->InstantiateAs<tShaderResource>("tOGLShaderResource", "");
  }

  tMatrix4 Transform = Identity_Matrix4;
  std::vector<tDraw> Draws;
};

class tMeshTestEnvironment {
public:
  tMeshTestEnvironment() {
    Files.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nMeshesCachingDir=Cache\\Meshes\\\r\n");
    Files.Make("shaders/box.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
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
    TheEngine = NewObject<tRecordingEngine>();
    Engine = TheEngine;
    Device = NewObject<tMeshTestDevice>();
    Device->VertexArrayManager = NewObject<tStdVertexArrayManager>();
    Device->GeometryServer = NewObject<tRGeometryServer>();
    Engine->Renderer = Device;
    Manager = NewObject<tQResourcesManager>();
    Resources = Manager;
  }
  ~tMeshTestEnvironment() {
    Resources = nullptr;
    tQObject::DisposeObject(Manager);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device->GeometryServer);
    tQObject::DisposeObject(Device->VertexArrayManager);
    tQObject::DisposeObject(Device);
    Engine = nullptr;
    tQObject::DisposeObject(TheEngine);
    DonePlain(EngineINI);
    Linker = nullptr;
    tQObject::DisposeObject(TheLinker);
  }
  // Makes the vertex-array manager one of class T.
  template <class T>
  void UseManager() {
    tQObject::DisposeObject(Device->VertexArrayManager);
    Device->VertexArrayManager = NewObject<T>();
  }

  tTestFileSystem Files;
  tObjectsLinker* TheLinker = nullptr;
  tRecordingEngine* TheEngine = nullptr;
  tMeshTestDevice* Device = nullptr;
  tQResourcesManager* Manager = nullptr;
};
