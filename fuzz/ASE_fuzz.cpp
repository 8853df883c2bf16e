// Fuzzes the ASE mesh loader with arbitrary texts read as mesh files. A file
// the loader refuses ends through the fatal path by design; here the
// logger's fatal path throws instead, so that one refusal does not end the
// fuzzer, and the loader (with what it had not handed over) and the mesh are
// disposed after it as after an accepted file. Whatever was read stays within
// the mesh's arrays (AddressSanitizer watches), and every sub-mesh it holds
// has geometry.
#include <cstdint>
#include <cstdlib>

#include "C_Logger.h"
#include "F_FileStreams.h"
#include "FuzzFileSystem.h"
#include "L_ASELoader.h"
#include "M_OGLMeshResource.h"
#include "MeshLoadingEnvironment.h"
#include "O_VertexArray.h"

Q_DEFINE_MESH_LOADING_ENVIRONMENT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 65536) return 0;
  WriteFuzzFile("input.ase", Data, Size);
  // The shader file the seeds' materials name, which the loader looks for.
  static const bool ShaderMade = [] {
    mkdir((FuzzDataFolder() + "/shaders").c_str(), 0755);
    WriteFuzzFile("shaders/box.shader", nullptr, 0);
    FileSystem->LearnEntry("shaders\\box.shader");
    return true;
  }();
  (void)ShaderMade;
  UseThrowingLogger();
  static auto* Setting = new tMeshLoadingEnvironment<tOneShaderManager>;  // kept for the whole run
  (void)Setting;
  tIFileMapper Stream;
  Stream.Init("input.ase", FSTREAM_HALTONERRORS);
  auto* Mesh = NewObject<tOGLMeshResource>();
  auto* Loader = NewObject<tASELoader>();
  try {
    Loader->Load(Stream, Mesh);
    for (int32_t I = 1; I <= Mesh->GetLOD(1).GetTotalItems(); ++I)
      if (Mesh->GetLOD(1).GetSubMesh(I)->LocalGeometryPool->GetActiveVertexCount() <= 0) abort();
  } catch (const tRefused&) {
  }
  tQObject::DisposeObject(Loader);
  tQObject::DisposeObject(Mesh);
  Stream.Done();
  return 0;
}
