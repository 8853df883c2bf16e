/*
 * Keeps the vertex streams of an array in one packed block, in main memory or in a GL buffer
 * object, and draws, copies, saves and loads them. The serializer layer records count, texture
 * sets, normals kind and primitive; the feeder layer derives the stream pointers from that record;
 * the two concrete arrays supply the storage. Allocation therefore runs base first, then storage,
 * then RegeneratePointers. A buffer-object array alternates between mapped, when its pointers can
 * be written through, and unmapped, when they are offsets for GL; its getters map it and drawing
 * unmaps it.
 */
#include "R_VertexArrays.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Resource.h"
#include "O_Stream.h"
#include "Q_Exceptions.h"
#include "R_GLEntryPoints.h"
#include "Utils.h"

Q_DEFINE_CLASS(tVertexArraySerializer, tVertexArray)
Q_DEFINE_CLASS(tVertexArrayFeeder, tVertexArraySerializer)
Q_DEFINE_CLASS(tStdVertexArray, tVertexArrayFeeder)
Q_DEFINE_CLASS(tVBOVertexArray, tVertexArrayFeeder)
Q_DEFINE_CLASS(tStdElementsArray, tElementsArray)
Q_DEFINE_CLASS(tStdVertexArrayManager, tVertexArrayManager)
Q_DEFINE_CLASS(tVBOVertexArrayManager, tVertexArrayManager)

// Streams are little-endian: numbers are written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "vertex-array streams are written from memory");

namespace {

constexpr int32_t Vector3Size = 12, Vector2Size = 8;

bool HasNormals(tGenNormals G) { return G == GN_TRUE || G == GN_TANGENT_BASIS; }
bool HasTangentBasis(tGenNormals G) { return G == GN_TANGENT_BASIS; }
bool KnownGenNormals(tGenNormals G) { return G == GN_TRUE || G == GN_FALSE || G == GN_TANGENT_BASIS; }

// What a cached allocation may hold: the common indices bound the vertex
// count, and the primitive is one of GL's drawing modes.
bool Allocatable(const tVAAllocationInfo& Info) {
  // Mirrors the guards of AllocVertices, so that a damaged cache is turned down through
  // RefuseCache before those guards can end the program. FPrimitive is unsigned and needs no lower
  // bound.
  return Info.FActiveVertexCount >= 0 && Info.FActiveVertexCount <= tVertexArrayManager::CommonIndicesCount &&
         Info.FTex >= -1 && Info.FTex <= 3 && KnownGenNormals(Info.FGenNormals) && Info.FPrimitive <= GL_POLYGON;
}

// Whether the Count bytes at Floats hold finite numbers only.
bool AllFinite(const uint8_t* Floats, int32_t Count) {
  for (int32_t I = 0; I + 4 <= Count; I += 4) {
    float F;
    // Copied out because the bytes of a cache need not be aligned for a float.
    std::memcpy(&F, Floats + I, 4);
    if (!std::isfinite(F)) return false;
  }
  return true;
}

// The 3-vector streams of an array, in stream order: positions, normals, tangents, binormals.
int32_t Vector3Streams(tGenNormals G) { return HasTangentBasis(G) ? 4 : HasNormals(G) ? 2 : 1; }

// Goes through the getters rather than the fields, so a buffer-object array is mapped before its
// pointer is used.
tVector3* Vector3Stream(tVertexArray* VA, int32_t I) {
  switch (I) {
    case 0: return VA->GetVertices();
    case 1: return VA->GetNormals();
    case 2: return VA->GetTangents();
    default: return VA->GetBinormals();
  }
}

}  // namespace

// ---- tVertexArraySerializer -----------------------------------------------------

void tVertexArraySerializer::Init() {
  tVertexArray::Init();
  FIndices = nullptr;
  // The zero active count is what LoadBody later takes as proof that nothing has been allocated
  // yet.
  FInfo = {};
  FAllocatedVertexCount = 0;
}

void tVertexArraySerializer::Done() {
  // Lets go of the list without freeing it, since other arrays may use the same one, such as the
  // manager's common indices.
  FIndices = nullptr;
  tVertexArray::Done();
}

// Changes only how much is drawn. FAllocatedVertexCount stays, so a count that was lowered can be
// raised again up to the allocation.
void tVertexArraySerializer::SetActiveVertexCount(int32_t Count) {
  CheckDrawnCount(Count);
  FInfo.FActiveVertexCount = Count;
}

// The active count means vertices while the indices just count up, but list entries otherwise. A
// quad of 4 vertices with a list of 6 indices may draw 6; with counting indices the same 6 exceeds
// the 4 allocated and is fatal.
void tVertexArraySerializer::CheckDrawnCount(int32_t Count) {
  // The texts are only worth building when the check fails (it runs at every draw).
  if (!FIndices || FIndices->CountsUp) {
    if (Count < 0 || Count > FAllocatedVertexCount)
      Logger->Fatal("Unable to draw " + Int2Str(Count) + " vertices of an array of " + Int2Str(FAllocatedVertexCount));
  } else {
    const int32_t Listed = FIndices->GetIndicesCount();
    if (Count < 0 || Count > Listed)
      Logger->Fatal("Unable to draw " + Int2Str(Count) + " indices of an index list of " + Int2Str(Listed));
  }
}

void tVertexArraySerializer::AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals,
                                           tPrimitive Primitive) {
  Logger->Guard(Count >= 0 && Count <= tVertexArrayManager::CommonIndicesCount, "Unable to allocate ",
                Int2Str(Count), " vertices: a vertex array holds at most ",
                Int2Str(tVertexArrayManager::CommonIndicesCount));
  Logger->Guard(TexHigh >= -1 && TexHigh <= 3, "Unknown texture coordinates set: ", Int2Str(TexHigh));
  Logger->Guard(KnownGenNormals(GenNormals), "Unknown GenNormals value");
  // Only the record is made here. Overrides call this first, because BufferSize and
  // RegeneratePointers work from these fields.
  FInfo = {Count, TexHigh, GenNormals, Primitive};
  FAllocatedVertexCount = Count;
}

tVertexArray* tVertexArraySerializer::Replicate() {
  // This can differ from the active count, which may count indices: the copy needs storage for
  // vertices but must draw as many entries as the source.
  const int32_t N = ReachedVertexCount();
  tVertexArray* New =
      Engine->Renderer->VertexArrayManager->AllocateVA(N, FInfo.FTex, FInfo.FGenNormals, Primitive());
  // The list must be set before the count: CheckDrawnCount would otherwise measure an index count,
  // say 6 for a 4-vertex quad, against the allocated vertices and fail.
  New->SetIndices(FIndices);
  New->SetActiveVertexCount(FInfo.FActiveVertexCount);
  if (N == 0) return New;  // nothing to copy, and no storage to copy into
  for (int32_t I = 0; I < Vector3Streams(FInfo.FGenNormals); ++I)
    std::memcpy(Vector3Stream(New, I), Vector3Stream(this, I), static_cast<size_t>(N) * Vector3Size);
  for (int32_t Unit = 0; Unit <= FInfo.FTex; ++Unit)
    std::memcpy(New->GetTexCoords(Unit), GetTexCoords(Unit), static_cast<size_t>(N) * Vector2Size);
  return New;
}

void tVertexArraySerializer::SaveToStream(tStream& Stream) {
  tProcScope Trail("tVertexArraySerializer.SaveToStream()");
  tVertexArray::SaveToStream(Stream);
  Logger->Guard(GetActiveVertexCount() != 0, "Can only save preinitialized array");
  // The stream holds vertices, not indices: it records the vertices it
  // holds, which a loaded array draws in order.
  const int32_t N = ReachedVertexCount();
  const int32_t Fields[4] = {N, FInfo.FTex, static_cast<int32_t>(FInfo.FGenNormals),
                             static_cast<int32_t>(FInfo.FPrimitive)};
  for (int32_t Field : Fields) Stream.BlockWrite(&Field, 4);
  // The stream order is positions, normals, tangents, binormals, then texture sets, unlike the
  // memory layout, where the texture sets follow the positions. LoadBody must read in this same
  // order.
  for (int32_t I = 0; I < Vector3Streams(FInfo.FGenNormals); ++I) Stream.BlockWrite(Vector3Stream(this, I), N * Vector3Size);
  for (int32_t Unit = 0; Unit <= FInfo.FTex; ++Unit) Stream.BlockWrite(GetTexCoords(Unit), N * Vector2Size);
}

void tVertexArraySerializer::LoadFromStream(tIStream& Stream) {
  tProcScope Trail("tVertexArraySerializer.LoadFromStream()");
  tVertexArray::LoadFromStream(Stream);
  // A bad record is fatal in the allocation's own checks.
  LoadBody([&](void* Buffer, int32_t Count) { Stream.BlockRead(Buffer, Count); }, nullptr);
}

void tVertexArraySerializer::LoadFromCache(tCacheable& Cache) {
  tProcScope Trail("tVertexArraySerializer.LoadFromCache()");
  Cache.ReadCacheHeader(ClassName());
  // The cached arrays are a mesh's, which the mesher makes of whole
  // triangles of finite numbers: anything else was never written.
  bool Streams = false;
  LoadBody(
      [&](void* Buffer, int32_t Count) {
        // Taken before the read so that it points at the block about to be copied.
        const uint8_t* From = Cache.CacheContent + Cache.CacheRead;
        Cache.ReadCacheBlock(Buffer, Count);
        if (Streams && !AllFinite(From, Count)) Cache.RefuseCache("its vertex array holds a number that is not finite");
      },
      [&](const tVAAllocationInfo& Info) {
        if (Info.FActiveVertexCount == 0 || !Allocatable(Info)) Cache.RefuseCache("its vertex array is damaged");
        if (Info.FPrimitive != GL_TRIANGLES || Info.FActiveVertexCount % 3 != 0)
          Cache.RefuseCache("its vertex array holds no triangles");
        // Set only once the four header fields are through, because they are integers: an FTex of
        // -1 has all bits set, which read as a float is not a number and would be refused.
        Streams = true;
      });
}

void tVertexArraySerializer::LoadBody(const tBlockReader& Read,
                                      const std::function<void(const tVAAllocationInfo&)>& Check) {
  // Shared by stream and cache loading, which differ only in Read and Check. Check runs before
  // AllocVertices, so refused fields never size an allocation.
  Logger->Guard(FInfo.FActiveVertexCount == 0, "Can only load just after constructor call");
  int32_t Fields[4];
  for (int32_t& Field : Fields) Read(&Field, 4);
  const tVAAllocationInfo Info = {Fields[0], Fields[1], static_cast<tGenNormals>(Fields[2]),
                                  static_cast<uint32_t>(Fields[3])};
  if (Check) Check(Info);
  AllocVertices(Info.FActiveVertexCount, Info.FTex, Info.FGenNormals, static_cast<tPrimitive>(Info.FPrimitive));
  SetIndices(Engine->Renderer->VertexArrayManager->GetCommonIndices());
  const int32_t N = Info.FActiveVertexCount;
  if (N == 0) return;  // no storage to read into
  for (int32_t I = 0; I < Vector3Streams(Info.FGenNormals); ++I) Read(Vector3Stream(this, I), N * Vector3Size);
  for (int32_t Unit = 0; Unit <= Info.FTex; ++Unit) Read(GetTexCoords(Unit), N * Vector2Size);
}

// ---- tVertexArrayFeeder ---------------------------------------------------------

void tVertexArrayFeeder::FeedIntoGPU() {
  // The frame enables the vertex array at every frame start; the other
  // arrays are switched by the streams this array has.
  auto Switch = [](GLenum Array, const void* Stream) {
    if (Stream)
      GL.glEnableClientState(Array);
    else
      GL.glDisableClientState(Array);
  };
  // These are real addresses for an array in main memory and offsets into the bound buffer for a
  // buffer object. A null position pointer is then simply offset 0, while null in another stream
  // means the array lacks it: with vertices present, those offsets are above zero.
  GL.glVertexPointer(3, GL_FLOAT, 0, FVertices);
  if (FNormals) GL.glNormalPointer(GL_FLOAT, 0, FNormals);
  Switch(GL_NORMAL_ARRAY, FNormals);
  // The tangent basis travels in the colour slots: tangents as primary colour, binormals as
  // secondary colour.
  if (FTangents) GL.glColorPointer(3, GL_FLOAT, 0, FTangents);
  Switch(GL_COLOR_ARRAY, FTangents);
  if (FBinormals) GL.glSecondaryColorPointerEXT(3, GL_FLOAT, 0, FBinormals);
  Switch(GL_SECONDARY_COLOR_ARRAY_EXT, FBinormals);
  // Down to unit 0, which stays active.
  for (int32_t Unit = 3; Unit >= 0; --Unit) {
    GL.glActiveTextureARB(GL_TEXTURE0_ARB + Unit);
    // Texture coordinate pointers and their switch follow the client unit, which GL keeps apart
    // from the active texture unit, so both are set.
    GL.glClientActiveTextureARB(GL_TEXTURE0_ARB + Unit);
    if (FTexCoords[Unit]) GL.glTexCoordPointer(2, GL_FLOAT, 0, FTexCoords[Unit]);
    Switch(GL_TEXTURE_COORD_ARRAY, FTexCoords[Unit]);
  }
  // The list may have changed since the count was set.
  CheckDrawnCount(GetActiveVertexCount());
  // A list that binds an index buffer has to do so before glDrawElements, which then takes its
  // last argument as an offset into that buffer.
  GetIndices()->FeedIntoGPU();
  GL.glDrawElements(Primitive(), GetActiveVertexCount(), GL_UNSIGNED_INT, GetIndices()->GetIndices());
}

// Must agree with the layout in RegeneratePointers. One texture set with a tangent basis takes 4 ×
// 12 + 8 = 56 bytes a vertex, so 4 vertices take 224.
int64_t tVertexArrayFeeder::BufferSize() const {
  const int64_t PerVertex = Vector3Size * Vector3Streams(FInfo.FGenNormals) + Vector2Size * (FInfo.FTex + 1);
  return PerVertex * FAllocatedVertexCount;
}

// Each stream lies whole, one after another: positions, texture sets, normals, tangents,
// binormals. For 4 vertices with one texture set and a tangent basis they start at 0, 48, 80, 128
// and 176, and the last ends at 224.
void tVertexArrayFeeder::RegeneratePointers(uint8_t* Base) {
  // Offsets are computed as numbers: they become pointers only for GL.
  const uintptr_t B = reinterpret_cast<uintptr_t>(Base);
  const uintptr_t N = static_cast<uintptr_t>(FAllocatedVertexCount);
  auto At = [&](uintptr_t Offset) { return B + Offset; };
  FVertices = reinterpret_cast<tVector3*>(At(0));
  for (int32_t Unit = 0; Unit < 4; ++Unit)
    FTexCoords[Unit] = Unit <= FInfo.FTex ? reinterpret_cast<tVector2*>(At(N * (Vector3Size + Unit * Vector2Size)))
                                          : nullptr;
  const uintptr_t AfterTex = N * (Vector3Size + (FInfo.FTex + 1) * Vector2Size);
  const bool Normals = HasNormals(FInfo.FGenNormals), Basis = HasTangentBasis(FInfo.FGenNormals);
  FNormals = Normals ? reinterpret_cast<tVector3*>(At(AfterTex)) : nullptr;
  FTangents = Basis ? reinterpret_cast<tVector3*>(At(AfterTex + N * Vector3Size)) : nullptr;
  FBinormals = Basis ? reinterpret_cast<tVector3*>(At(AfterTex + 2 * N * Vector3Size)) : nullptr;
}

// ---- tStdVertexArray ------------------------------------------------------------

void tStdVertexArray::AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) {
  tVertexArrayFeeder::AllocVertices(Count, TexHigh, GenNormals, Primitive);
  const size_t Size = static_cast<size_t>(BufferSize());
  // The zero fill matters to callers that leave streams unwritten, as the mender does with
  // tangents and binormals. An empty array skips calloc, whose result for size 0 may be null
  // without meaning failure.
  Block.reset(Size > 0 ? std::calloc(Size, 1) : nullptr);
  if (Size > 0 && !Block) throw std::bad_alloc();
  RegeneratePointers(static_cast<uint8_t*>(Block.get()));
}

tVector2* tStdVertexArray::GetTexCoords(int32_t Unit) {
  CheckRange(Unit, 0, 3);
  // Null for a unit above the array's highest texture set.
  return FTexCoords[Unit];
}

// ---- tVBOVertexArray ------------------------------------------------------------

void tVBOVertexArray::Done() {
  RemoveVertices();
  tVertexArrayFeeder::Done();
}

void tVBOVertexArray::AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) {
  if (TexHigh == -1) Logger->Log("Allocating without textures: Tex=-1");
  // The old buffer has to go first, since glGenBuffersARB overwrites FID, the only handle to it.
  RemoveVertices();
  tVertexArrayFeeder::AllocVertices(Count, TexHigh, GenNormals, Primitive);
  RegeneratePointers(nullptr);
  if (Count == 0) return;  // no buffer: an empty one cannot be mapped
  GL.glGenBuffersARB(1, &FID);
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, FID);
  GL.glBufferDataARB(GL_ARRAY_BUFFER_ARB, BufferSize(), nullptr, GL_STREAM_DRAW_ARB);
  Lock();
  // A buffer created without data has undefined contents; this gives the same zeroed start as the
  // main-memory array. Positions lie at offset 0, so FVertices is the start of the whole mapping.
  // The array stays mapped for the caller to fill.
  std::memset(FVertices, 0, static_cast<size_t>(BufferSize()));
}

void tVBOVertexArray::Lock() {
  // An array without vertices has no buffer, and its pointers stay null.
  if (FLocked || FID == 0) return;
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, FID);
  void* P = GL.glMapBufferARB(GL_ARRAY_BUFFER_ARB, GL_READ_WRITE_ARB);
  // The mapping survives unbinding. A buffer left bound would make GL read other arrays'
  // main-memory pointers as offsets.
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  Logger->Guard(P, "Unable to map GL VBO vertices buffer");
  RegeneratePointers(static_cast<uint8_t*>(P));
  FLocked = true;
}

void tVBOVertexArray::Unlock() {
  // Bound even when nothing is mapped, because FeedIntoGPU relies on the buffer being current when
  // it passes offsets to GL.
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, FID);
  if (!FLocked) return;
  // GL returns false when the buffer's contents were lost while mapped, which is fatal here.
  Logger->Guard(GL.glUnmapBufferARB(GL_ARRAY_BUFFER_ARB) == GL_TRUE, "Unable to unmap GL VBO vertices buffer");
  RegeneratePointers(nullptr);
  FLocked = false;
}

// The pointer holds only until the next Unlock, which drawing or reallocating brings about; after
// that it must be fetched again. The other getters follow the same rule.
tVector3* tVBOVertexArray::GetVertices() {
  Lock();
  return FVertices;
}

tVector3* tVBOVertexArray::GetNormals() {
  Lock();
  return FNormals;
}

tVector3* tVBOVertexArray::GetTangents() {
  Lock();
  return FTangents;
}

tVector3* tVBOVertexArray::GetBinormals() {
  Lock();
  return FBinormals;
}

tVector2* tVBOVertexArray::GetTexCoords(int32_t Unit) {
  CheckRange(Unit, 0, 3);
  Lock();
  return FTexCoords[Unit];
}

void tVBOVertexArray::FeedIntoGPU() {
  if (FID == 0) return;  // no vertices
  // GL cannot draw from a mapped buffer. This also leaves the buffer bound for the pointer calls
  // that follow.
  Unlock();
  tVertexArrayFeeder::FeedIntoGPU();
  // Both bindings are cleared so that arrays and index lists in main memory can be drawn next.
  GL.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void tVBOVertexArray::RemoveVertices() {
  if (FID == 0) return;
  Unlock();
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  GL.glDeleteBuffersARB(1, &FID);
  // Makes a repeated call do nothing and tells Lock and FeedIntoGPU that there is no buffer.
  FID = 0;
}

// ---- tStdElementsArray ----------------------------------------------------------

void tStdElementsArray::AllocIndices(int32_t Count) { FIndices.assign(static_cast<size_t>(Count), 0); }
