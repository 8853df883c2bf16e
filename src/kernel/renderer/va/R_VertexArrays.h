// The render device's vertex arrays, index arrays and vertex-array managers.
//
// tVertexArraySerializer keeps how an array was allocated and writes and
// reads its streams (the vertex-array stream of the mesh cache);
// tVertexArrayFeeder hands the streams to GL and draws them through the
// common indices. Both keep the streams of an array in one block laid out
// alike: tStdVertexArray in ordinary memory (client-side GL arrays),
// tVBOVertexArray in one ARB vertex buffer object, mapped while it is written. The manager of the
// device's kind (tStdVertexArrayManager or tVBOVertexArrayManager) makes
// every array; its common index array, 0, 1, 2 ..., lets every array draw
// its vertices in order, so an array holds at most 1,048,576 vertices.
//
// Every stream starts zero-filled, so streams that nothing writes (the
// tangents and binormals of a mended mesh) reach GL and the caches as zeros.
// Tangents are drawn as the primary colour array and binormals as the
// secondary colour: a shader that modulates by the primary colour darkens
// where tangents are zero.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "O_VertexArray.h"

class tCacheable;

class tVertexArraySerializer : public tVertexArray {
  Q_CLASS(tVertexArraySerializer, tVertexArray)
public:
  void Init() override;
  void Done() override;

  tPrimitive Primitive() override { return static_cast<tPrimitive>(FInfo.FPrimitive); }
  int32_t GetActiveVertexCount() override { return FInfo.FActiveVertexCount; }
  int32_t GetAllocatedVertexCount() override { return FAllocatedVertexCount; }
  // Through counting indices (or none yet) at most the vertices held, through
  // an index list of its own at most the list's length; more is fatal.
  void SetActiveVertexCount(int32_t Count) override;
  tElementsArray* GetIndices() override { return FIndices; }
  // Unchecked, so a caller may switch lists before the count: the count is
  // checked again against the list at every draw.
  void SetIndices(tElementsArray* Indices) override { FIndices = Indices; }
  // Checks and records the allocation; the array classes allocate the
  // streams after it.
  void AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) override;
  // Copies the vertices drawing reaches (ReachedVertexCount), with the same
  // indices and active count.
  tVertexArray* Replicate() override;

  void SaveToStream(tStream& Stream) override;
  void LoadFromStream(tIStream& Stream) override;
  void LoadFromCache(tCacheable& Cache) override;

  tVAAllocationInfo FInfo = {};
  tElementsArray* FIndices = nullptr;  // the manager's common indices, or a list of the owner's; not owned
  int32_t FAllocatedVertexCount = 0;

protected:
  // Count against what the indices allow: the vertices held, or the list's length.
  void CheckDrawnCount(int32_t Count);

private:
  using tBlockReader = std::function<void(void* Buffer, int32_t Count)>;
  // Reads the allocation record (Check, when given, may refuse it) and the
  // streams into a fresh array.
  void LoadBody(const tBlockReader& Read, const std::function<void(const tVAAllocationInfo&)>& Check);
};

class tVertexArrayFeeder : public tVertexArraySerializer {
  Q_CLASS(tVertexArrayFeeder, tVertexArraySerializer)
public:
  // Sets the streams up (a nil stream is switched off) and draws the active vertices.
  void FeedIntoGPU() override;

  tVector3* FVertices = nullptr;
  tVector3* FNormals = nullptr;
  tVector3* FTangents = nullptr;
  tVector3* FBinormals = nullptr;
  tVector2* FTexCoords[4] = {};

  // The streams' block: positions, the texture sets one after the other,
  // then normals, tangents and binormals. Points the streams into the block
  // at Base, or makes them offsets in it when Base is nil.
  void RegeneratePointers(uint8_t* Base);
  // The block's size in bytes.
  int64_t BufferSize() const;
};

// The streams in one zero-filled block of memory from calloc, owned by the
// array: a large block comes as fresh zero pages, so the streams that nothing
// writes (a mended mesh's tangent basis) cost no memory traffic.
class tStdVertexArray : public tVertexArrayFeeder {
  Q_CLASS(tStdVertexArray, tVertexArrayFeeder)
public:
  // A second allocation replaces the block of the first.
  void AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) override;
  tVector3* GetVertices() override { return FVertices; }
  tVector3* GetNormals() override { return FNormals; }
  tVector3* GetTangents() override { return FTangents; }
  tVector3* GetBinormals() override { return FBinormals; }
  tVector2* GetTexCoords(int32_t Unit) override;

private:
  struct tFreeBlock {
    void operator()(void* Block) const { std::free(Block); }
  };
  std::unique_ptr<void, tFreeBlock> Block;
};

// All streams in one buffer object, laid out as the feeder's block. While the buffer is mapped
// the stream pointers are addresses in the mapping; once it is unmapped they
// are offsets in the buffer, as GL takes them while it is bound. An array of
// no vertices has no buffer (an empty buffer cannot be mapped) and draws
// nothing.
class tVBOVertexArray : public tVertexArrayFeeder {
  Q_CLASS(tVBOVertexArray, tVertexArrayFeeder)
public:
  void Done() override;
  // Makes the buffer, zero-filled, and leaves it mapped for writing.
  void AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) override;
  // The getters map the buffer first.
  tVector3* GetVertices() override;
  tVector3* GetNormals() override;
  tVector3* GetTangents() override;
  tVector3* GetBinormals() override;
  tVector2* GetTexCoords(int32_t Unit) override;
  // Unmaps the buffer, draws from it and unbinds it.
  void FeedIntoGPU() override;

  void Lock();
  void Unlock();
  void RemoveVertices();

  uint32_t FID = 0;  // the GL buffer name, 0 for none
  bool FLocked = false;
};

class tStdElementsArray : public tElementsArray {
  Q_CLASS(tStdElementsArray, tElementsArray)
public:
  // Replaces the indices by Count zeros.
  void AllocIndices(int32_t Count) override;
  uint32_t* GetIndices() override { return FIndices.data(); }
  int32_t GetIndicesCount() override { return static_cast<int32_t>(FIndices.size()); }
  // The indices stay in memory: the vertex array passes them to GL.
  void FeedIntoGPU() override {}

private:
  std::vector<uint32_t> FIndices;
};

class tStdVertexArrayManager : public tVertexArrayManager {
  Q_CLASS(tStdVertexArrayManager, tVertexArrayManager)
public:
  tElementsArray* AllocateEmptyEA() override { return NewObject<tStdElementsArray>(); }
  tVertexArray* AllocateEmptyVA() override { return NewObject<tStdVertexArray>(); }
};

class tVBOVertexArrayManager : public tVertexArrayManager {
  Q_CLASS(tVBOVertexArrayManager, tVertexArrayManager)
public:
  tElementsArray* AllocateEmptyEA() override { return NewObject<tStdElementsArray>(); }
  tVertexArray* AllocateEmptyVA() override { return NewObject<tVBOVertexArray>(); }
};
