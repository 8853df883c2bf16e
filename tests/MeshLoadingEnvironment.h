// A setting in which a mesh loader runs without a GL context or data files
// beyond the mesh: the tests' engine, a device with heap vertex arrays and
// the real geometry server, and a resources manager that answers every
// shader request with one shader. The benchmark and the fuzz target of the
// ASE loader use it; they measure and probe reading geometry, not shaders.
#pragma once

#include <string>

#include "Globals.h"
#include "O_Engine.h"
#include "R_GeometryServer.h"
#include "R_OGLShaderResource.h"
#include "R_VertexArrays.h"
#include "RS_ResourcesManager.h"
#include "RecordingEngine.h"
#include "StandInRenderDevice.h"

class tOneShaderManager : public tQResourcesManager {
  Q_CLASS(tOneShaderManager, tQResourcesManager)
public:
  tResource* LoadShader(const std::string&) override { return Shader; }
  tOGLShaderResource* Shader = nullptr;
};

class tHeapArraysDevice : public tStandInRenderDevice {
  Q_CLASS(tHeapArraysDevice, tStandInRenderDevice)
};

// Sets the globals up when made and takes them down when destroyed.
class tMeshLoadingEnvironment {
public:
  tMeshLoadingEnvironment() {
    TheEngine = NewObject<tRecordingEngine>();
    Engine = TheEngine;
    Device = NewObject<tHeapArraysDevice>();
    Device->VertexArrayManager = NewObject<tStdVertexArrayManager>();
    Device->GeometryServer = NewObject<tRGeometryServer>();
    Engine->Renderer = Device;
    Manager = NewObject<tOneShaderManager>();
    Manager->Shader = NewObject<tOGLShaderResource>();
    Resources = Manager;
  }
  ~tMeshLoadingEnvironment() {
    Resources = nullptr;
    tQObject::DisposeObject(Manager->Shader);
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
  tHeapArraysDevice* Device = nullptr;
  tOneShaderManager* Manager = nullptr;
};

// The class records of the two classes above, defined once by their user.
#define Q_DEFINE_MESH_LOADING_ENVIRONMENT                          \
  Q_DEFINE_CLASS(tOneShaderManager, tQResourcesManager)            \
  Q_DEFINE_CLASS(tHeapArraysDevice, tStandInRenderDevice)
