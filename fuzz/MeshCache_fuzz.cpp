// Fuzzes the reader of mesh caches' content (what comes before the cache
// record): any content is refused (the mesh is
// then rebuilt from its source) or read whole, never through the fatal path,
// which here throws and ends the run as a fault. A read mesh holds what the
// writer makes: sub-meshes in its first level, each with geometry of a GL
// primitive and a shader; whatever was read stays within the arrays
// (AddressSanitizer watches).
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "FuzzFileSystem.h"
#include "M_OGLMeshResource.h"
#include "MeshLoadingEnvironment.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"

Q_DEFINE_MESH_LOADING_ENVIRONMENT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 65536) return 0;
  MakeFuzzShaderFile();  // the shader the seeds name exists, as the check of a cached name wants
  UseThrowingLogger();
  static auto* Setting = new tMeshLoadingEnvironment<tOneShaderManager>;  // kept for the whole run
  (void)Setting;
  auto* Mesh = NewObject<tOGLMeshResource>();
  Mesh->CacheContent = Data;
  Mesh->CacheContentSize = static_cast<int64_t>(Size);
  bool Read = true;
  try {
    Mesh->CacheFrom();
  } catch (const tRefused&) {
    abort();  // a damaged cache must be refused, not end the program
  } catch (const std::runtime_error&) {
    Read = false;  // refused: the mesh would be rebuilt from its source
  }
  Mesh->CacheContent = nullptr;
  if (Read) {
    tSubMeshesList& Level = Mesh->GetLOD(1);
    if (Level.GetTotalItems() < 1) abort();
    for (int32_t I = 1; I <= Level.GetTotalItems(); ++I) {
      tSubMesh* S = Level.GetSubMesh(I);
      if (!S->LocalShader || S->LocalGeometryPool->GetActiveVertexCount() <= 0 ||
          S->LocalGeometryPool->Primitive() > GL_POLYGON)
        abort();
    }
  }
  tQObject::DisposeObject(Mesh);
  return 0;
}
