// A setting in which meshes load and draw without a GL context: the tests'
// engine as the global Engine, a device (tMeshDevice) that makes real meshes
// and shaders by name, records what it is asked to draw and has heap vertex
// arrays and the real geometry server, and a resources manager as the global
// Resources. The mesh tests use the real resources manager; the benchmark
// and the fuzz target of the ASE loader, which measure and probe reading
// geometry, use tOneShaderManager, which answers every shader request with
// one shader of its own.
#pragma once

#include <string>
#include <vector>

#include "C_Linker.h"
#include "Globals.h"
#include "O_Engine.h"
#include "R_GeometryServer.h"
#include "R_OGLShaderResource.h"
#include "R_VertexArrays.h"
#include "RS_ResourcesManager.h"
#include "RecordingEngine.h"
#include "StandInRenderDevice.h"

class tMeshDevice : public tStandInRenderDevice {
  Q_CLASS(tMeshDevice, tStandInRenderDevice)
public:
  struct tDraw {
    tMatrix4 Transform;  // the one multiplied on for the draw
    tVertexArray* Geometry;
    tShaderResource* Shader;
  };
  tMeshResource* CreateMesh() override { return Linker->InstantiateAs<tMeshResource>("tOGLMeshResource", ""); }
  tShaderResource* CreateShader() override {
    return Linker->InstantiateAs<tShaderResource>("tOGLShaderResource", "");
  }
  void BeginTransform(tTransformType, const tMatrix4* M) override { Transform = *M; }
  void EndTransform(tTransformType) override { Transform = Identity_Matrix4; }
  void AddBuffer(tVertexArray* Geometry, tShaderResource* Shader) override { Draws.push_back({Transform, Geometry, Shader}); }

  tMatrix4 Transform = Identity_Matrix4;
  std::vector<tDraw> Draws;
};

class tOneShaderManager : public tQResourcesManager {
  Q_CLASS(tOneShaderManager, tQResourcesManager)
public:
  void Init() override {
    tQResourcesManager::Init();
    Shader = NewObject<tOGLShaderResource>();
  }
  void Done() override {
    tQObject::DisposeObject(Shader);
    tQResourcesManager::Done();
  }
  tResource* LoadShader(const std::string&) override { return Shader; }

  tOGLShaderResource* Shader = nullptr;
};

// Sets the globals up when made, with a resources manager of class tManager,
// and takes them down when destroyed.
template <class tManager>
class tMeshLoadingEnvironment {
public:
  tMeshLoadingEnvironment() {
    TheEngine = NewObject<tRecordingEngine>();
    Engine = TheEngine;
    Device = NewObject<tMeshDevice>();
    Device->VertexArrayManager = NewObject<tStdVertexArrayManager>();
    Device->GeometryServer = NewObject<tRGeometryServer>();
    Engine->Renderer = Device;
    Manager = NewObject<tManager>();
    Resources = Manager;
  }
  ~tMeshLoadingEnvironment() {
    Resources = nullptr;
    tQObject::DisposeObject(Manager);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device->GeometryServer);
    tQObject::DisposeObject(Device->VertexArrayManager);
    tQObject::DisposeObject(Device);
    Engine = nullptr;
    tQObject::DisposeObject(TheEngine);
  }
  tMeshLoadingEnvironment(const tMeshLoadingEnvironment&) = delete;
  tMeshLoadingEnvironment& operator=(const tMeshLoadingEnvironment&) = delete;

  tRecordingEngine* TheEngine = nullptr;
  tMeshDevice* Device = nullptr;
  tManager* Manager = nullptr;
};

// The class records of the classes above, defined once by the program that uses them.
#define Q_DEFINE_MESH_LOADING_ENVIRONMENT                  \
  Q_DEFINE_CLASS(tMeshDevice, tStandInRenderDevice)        \
  Q_DEFINE_CLASS(tOneShaderManager, tQResourcesManager)
