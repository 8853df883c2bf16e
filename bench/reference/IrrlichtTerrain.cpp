/*
 * Loads a height grid into an Irrlicht terrain node and renders it through one camera, with tState
 * carrying the device and its nodes from call to call. The constructor does all the set-up and
 * aborts when a step it checks fails. DrawFrame then moves the camera and draws, and the two
 * queries read what the terrain node holds after that, so they come after a DrawFrame.
 */
#include "IrrlichtTerrain.h"

#include <GL/glx.h>
#include <irrlicht/irrlicht.h>

#include <cstdlib>

using namespace irr;

struct tIrrlichtTerrain::tState {
  // The one reference this class owns; the scene manager owns Terrain and Camera, which must not
  // be used once the device is dropped.
  IrrlichtDevice* Device = nullptr;
  scene::ITerrainSceneNode* Terrain = nullptr;
  scene::ICameraSceneNode* Camera = nullptr;
  video::SExposedVideoData Exposed;
};

tIrrlichtTerrain::tIrrlichtTerrain(int32_t Width, int32_t Height, int32_t Size, const std::vector<float>& Heights,
                                   float FOV, float Near, float Far)
    : State(new tState) {
  State->Device = createDevice(video::EDT_OPENGL, core::dimension2d<u32>(Width, Height), 24);
  if (!State->Device) abort();
  State->Device->getLogger()->setLogLevel(ELL_NONE);
  State->Exposed = State->Device->getVideoDriver()->getExposedVideoData();
  scene::ISceneManager* Scene = State->Device->getSceneManager();
  // An empty node first, then the heights given directly as 32-bit floats.
  State->Terrain = Scene->addTerrainSceneNode(static_cast<io::IReadFile*>(nullptr), nullptr, -1,
                                              core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                                              core::vector3df(1, 1, 1), video::SColor(255, 255, 255, 255), Levels,
                                              scene::ETPS_17, 0, true);
  // The file reads the vector's memory in place, and the final false keeps it from freeing that
  // memory.
  io::IReadFile* File = State->Device->getFileSystem()->createMemoryReadFile(
      const_cast<float*>(Heights.data()), static_cast<s32>(Heights.size() * sizeof(float)), "heights.raw", false);
  if (!State->Terrain->loadHeightMapRAW(File, 32, true, true, Size)) abort();
  File->drop();
  State->Terrain->setMaterialFlag(video::EMF_LIGHTING, false);
  // The node must hold the heights where the caller put them: vertex (x, z) at x·Size + z.
  scene::IMeshBuffer* Buffer = State->Terrain->getMesh()->getMeshBuffer(0);
  const auto* V = static_cast<const video::S3DVertex2TCoords*>(Buffer->getVertices());
  // Checks a sample, every 997th vertex. With Size 257, a vertex at x 2, z 5 must equal
  // Heights[519]. Exact comparison works because the floats are loaded unscaled.
  for (u32 I = 0; I < Buffer->getVertexCount(); I += 997) {
    const core::vector3df& P = V[I].Pos;
    if (P.Y != Heights[static_cast<size_t>(P.X) * Size + static_cast<size_t>(P.Z)]) abort();
  }
  State->Camera = Scene->addCameraSceneNode();
  // Irrlicht takes radians: 60 degrees become about 1.047.
  State->Camera->setFOV(FOV * core::DEGTORAD);
  State->Camera->setAspectRatio(static_cast<f32>(Width) / static_cast<f32>(Height));
  State->Camera->setNearValue(Near);
  State->Camera->setFarValue(Far);
}

tIrrlichtTerrain::~tIrrlichtTerrain() { State->Device->drop(); }

void tIrrlichtTerrain::MakeCurrent() {
  const auto& X = State->Exposed.OpenGLLinux;
  if (!glXMakeCurrent(static_cast<Display*>(X.X11Display), static_cast<Window>(X.X11Window),
                      static_cast<GLXContext>(X.X11Context)))
    abort();
}

void tIrrlichtTerrain::DrawFrame(const float Eye[3], const float Target[3]) {
  State->Device->run();
  // The camera must be placed before drawAll, which picks the patch levels from its position.
  State->Camera->setPosition(core::vector3df(Eye[0], Eye[1], Eye[2]));
  State->Camera->setTarget(core::vector3df(Target[0], Target[1], Target[2]));
  video::IVideoDriver* Driver = State->Device->getVideoDriver();
  Driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
  State->Device->getSceneManager()->drawAll();
  Driver->endScene();
}

// Three indices make a triangle: 1536 indices give 512.
int64_t tIrrlichtTerrain::TrianglesDrawn() { return State->Terrain->getIndexCount() / 3; }

std::vector<int32_t> tIrrlichtTerrain::PatchLevels() {
  core::array<s32> LODs;
  State->Terrain->getCurrentLODOfPatches(LODs);
  return std::vector<int32_t>(LODs.pointer(), LODs.pointer() + LODs.size());
}
