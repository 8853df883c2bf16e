// What the tests of height maps and the quad-tree terrain stand on: a
// temporary game folder with the real file system, linker, resources
// manager, QSS and QHM loaders, and a render device that makes the real
// shader class, keeps its vertex arrays in memory and, when a GL window is
// open, draws them with GL and culls against the real frustum. Height maps
// are loaded as the terrain loads them: the description through the loader
// registered for its extension, its file name the description's in upper case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "L_QSSLoader.h"
#include "O_Engine.h"
#include "Q_HeightMap.h"
#include "Q_QHM.h"
#include "R_FrustumCuller.h"
#include "R_OGLShaderResource.h"
#include "R_VertexArrays.h"
#include "RS_ResourcesManager.h"
#include "RecordingEngine.h"
#include "StandInRenderDevice.h"
#include "TestFileSystem.h"
#include "TestGLWindow.h"
#include "Utils.h"

class tTerrainTestDevice : public tStandInRenderDevice {
  Q_CLASS(tTerrainTestDevice, tStandInRenderDevice)
public:
  tShaderResource* CreateShader() override { return NewObject<tOGLShaderResource>(); }
  void AddBuffer(tVertexArray* Geometry, tShaderResource*) override {
    Drawn.push_back(Geometry);
    Triangles += Geometry->GetActiveVertexCount() - 2;
    if (Draws) Geometry->FeedIntoGPU();
  }
  tCullFrustum CullBoxAgainstFrustum(const tBoundingBox& Box) override {
    if (!Draws) return INSIDE_FRUSTUM;
    Culler.ExtractFrustum();
    return Culler.CullBoxAgainstFrustum(Box);
  }

  bool Draws = false;
  std::vector<tVertexArray*> Drawn;
  int64_t Triangles = 0;
  tFrustumCuller Culler;
};


class tTestHeightMaps {
public:
  // WithWindow: a GL window of that size, and the device draws.
  explicit tTestHeightMaps(std::optional<std::pair<int32_t, int32_t>> WithWindow = std::nullopt) {
    Files.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nHeighmapsCachingDir=Cache\\HeightMaps\\\r\n");
    Files.Make("shaders/hi.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Make("shaders/lo.shader", "!!QSS1.1\r\nSurfaceShader {\r\n}\r\n");
    Files.Mirror();
    if (WithWindow) {
      Window.emplace(WithWindow->first, WithWindow->second);
    } else {
      TestEngine = NewObject<tRecordingEngine>();
      Engine = TestEngine;
    }
    TheLinker = NewObject<tObjectsLinker>();
    Linker = TheLinker;
    TheLinker->AddClass(tQSSLoader::StaticClass());
    TheLinker->AddClass(tQHMLoader::StaticClass());
    TheLinker->AddClass(tHeightMapResource::StaticClass());
    TheLinker->AddClass(tOGLShaderResource::StaticClass());
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    TheResources = NewObject<tQResourcesManager>();
    Resources = TheResources;
    Device = NewObject<tTerrainTestDevice>();
    Device->Draws = WithWindow.has_value();
    Device->VertexArrayManager = NewObject<tStdVertexArrayManager>();
    Engine->Renderer = Device;
  }
  ~tTestHeightMaps() {
    for (tHeightMapResource* Map : Maps) tQObject::DisposeObject(Map);
    Resources = nullptr;
    tQObject::DisposeObject(TheResources);
    tQObject::DisposeObject(Device->VertexArrayManager);
    Engine->Renderer = nullptr;
    tQObject::DisposeObject(Device);
    DonePlain(EngineINI);
    Linker = nullptr;
    tQObject::DisposeObject(TheLinker);
    if (TestEngine) {
      Engine = nullptr;
      tQObject::DisposeObject(TestEngine);
    }
  }
  tTestHeightMaps(const tTestHeightMaps&) = delete;
  tTestHeightMaps& operator=(const tTestHeightMaps&) = delete;

  // A description naming both test shaders and the raw file Raw, with Extra lines inside the section.
  static std::string Description(const std::string& Raw, const std::string& Extra = "") {
    return "!!QHM1.0\r\nHEIGHTMAP\r\n{\r\n  SHADERNAME shaders\\hi.shader\r\n"
           "  LOWDETAILSHADERNAME shaders\\lo.shader\r\n  HEIGHTDATA " + Raw + "\r\n" + Extra + "}\r\n";
  }
  // Raw 16-bit data of Size² samples from Sample(X, Y).
  template <class tFn>
  static std::string Raw16(int32_t Size, tFn Sample) {
    std::string Bytes;
    for (int32_t X = 0; X < Size; ++X)
      for (int32_t Y = 0; Y < Size; ++Y) {
        const uint32_t V = Sample(X, Y);
        Bytes += static_cast<char>(V & 0xFF);
        Bytes += static_cast<char>(V >> 8);
      }
    return Bytes;
  }

  // Loads the description Name ("\"-separated) as the terrain does; the fixture disposes it.
  tHeightMapResource* Load(const std::string& Name) {
    tQClass LoaderClass;
    Linker->FindFileLoader("tHeightMapLoader", Name, LoaderClass);
    auto* Loader = static_cast<tHeightMapLoader*>(tQObject::Instantiate(LoaderClass, ""));
    tXQMLStream* Stream = FileSystem->CreateFileReader(Name, {RF_HALTONERRORS});
    auto* Map = static_cast<tHeightMapResource*>(Loader->LoadQHM(*Stream, Name));
    tQObject::DisposeObject(Loader);
    DonePlain(Stream);
    Maps.push_back(Map);
    return Map;
  }
  // Writes a description and its 16-bit raw data and loads them.
  template <class tFn>
  tHeightMapResource* Make(const std::string& Base, int32_t Size, tFn Sample, const std::string& Extra = "") {
    Files.Make("terrain/" + Base + ".raw", Raw16(Size, Sample));
    Files.Make("terrain/" + Base + ".qhm", Description("terrain\\" + Base + ".raw", Extra));
    return Load("terrain\\" + Base + ".qhm");
  }

  tTestFileSystem Files;
  std::optional<tTestGLWindow> Window;
  tRecordingEngine* TestEngine = nullptr;
  tObjectsLinker* TheLinker = nullptr;
  tQResourcesManager* TheResources = nullptr;
  tTerrainTestDevice* Device = nullptr;
  std::vector<tHeightMapResource*> Maps;
};
