// The GPU buffers: tVertexArray holds the per-vertex streams of a piece of
// geometry (positions, normals, tangents, binormals and up to four sets of
// texture coordinates) with the GL primitive that draws them and an index
// array (tElementsArray). tVertexArrayManager makes the arrays of the render
// device's kind (Engine->Renderer->VertexArrayManager); it owns one index
// array counting 0, 1, 2, ... that every array it allocates refers to
// without owning it. A vertex array belongs to whoever asked for it.
//
// Through the counting indices an array's active count is a number of
// vertices, at most the vertices it holds; through an index list of its own
// (a terrain tile's strip) it is a number of indices, at most the list's
// length, and the list's indices address every vertex the array holds.
#pragma once

#include <cstdint>

#include "O_List.h"
#include "O_Object.h"
#include "R_Types.h"

class tCacheable;

class tGPUBuffer : public tQObject {
  Q_CLASS(tGPUBuffer, tQObject)
public:
  // Hands the buffer to GL (a vertex array sets its streams up and draws).
  virtual void FeedIntoGPU() = 0;
};

class tElementsArray;

class tVertexArray : public tGPUBuffer {
  Q_CLASS(tVertexArray, tGPUBuffer)
public:
  // Each stream is Count consecutive elements; one the allocation did not ask for is nil.
  virtual tVector3* GetVertices() = 0;
  virtual tVector3* GetNormals() = 0;
  virtual tVector3* GetBinormals() = 0;
  virtual tVector3* GetTangents() = 0;
  virtual tVector2* GetTexCoords(int32_t Unit) = 0;
  virtual tPrimitive Primitive() = 0;
  // The number of indices drawn (see the head of this file).
  virtual int32_t GetActiveVertexCount() = 0;
  // The number of vertices the streams hold.
  virtual int32_t GetAllocatedVertexCount() = 0;
  // The vertices drawing reaches, where the active count's two meanings
  // meet: the first active ones through counting indices (or none yet),
  // every vertex held through an index list of its own. Whatever walks the
  // vertices walks these.
  int32_t ReachedVertexCount();
  virtual tElementsArray* GetIndices() = 0;
  virtual void SetActiveVertexCount(int32_t Count) = 0;
  virtual void SetIndices(tElementsArray* Indices) = 0;
  // TexHigh: the highest texture-coordinate set, -1 for none, at most 3;
  // Primitive: the GL primitive mode.
  virtual void AllocVertices(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive) = 0;
  // An independent copy, of the class of the device's manager; the caller disposes it.
  tVertexArray* Replicate() override = 0;
  // LoadFromStream for a cache being read (Cache.CacheStream): a stream
  // written by another array class, a damaged or a short one refuses the
  // cache, which is then rebuilt from its source.
  virtual void LoadFromCache(tCacheable& Cache) = 0;
};

class tElementsArray : public tGPUBuffer {
  Q_CLASS(tElementsArray, tGPUBuffer)
public:
  virtual void AllocIndices(int32_t Count) = 0;
  virtual uint32_t* GetIndices() = 0;
  virtual int32_t GetIndicesCount() = 0;

  // True for a list whose index i holds i (a manager's common indices), so
  // that drawing its first N indices draws the first N vertices.
  bool CountsUp = false;
};

// A list of any objects that remembers a vertex array (not owned).
class tTrianglesList : public tList {
public:
  void Init(tVertexArray* Array) {
    tList::Init("");
    VA = Array;
  }
  virtual tVertexArray* GetVA() { return VA; }

  tVertexArray* VA = nullptr;
};

class tVertexArrayManager : public tQObject {
  Q_CLASS(tVertexArrayManager, tQObject)
public:
  // The number of indices of the common index array.
  static constexpr int32_t CommonIndicesCount = 1048576;

  // Makes the common index array (of the concrete manager's kind), index i holding i.
  void Init() override;
  // Disposes the common index array.
  void Done() override;

  virtual tElementsArray* GetCommonIndices() { return CommonIndices; }
  virtual tElementsArray* AllocateEmptyEA() = 0;
  // An array without storage, for loading from a stream.
  virtual tVertexArray* AllocateEmptyVA() = 0;
  // A new array with its streams allocated, using the common indices; the caller owns it.
  virtual tVertexArray* AllocateVA(int32_t Count, int32_t TexHigh, tGenNormals GenNormals, tPrimitive Primitive);

  tElementsArray* CommonIndices = nullptr;
};
