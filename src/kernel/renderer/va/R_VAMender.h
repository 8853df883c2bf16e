// The vertex-array mender: mesh loaders hand it the indexed lists of a mesh
// file (positions, normals and texture vertices by index, faces of three
// position indices and texture faces of three texture-vertex indices), in
// any order; CreateVertexArray then unwelds them into one array of
// triangles in which every face corner is a vertex of its own. The normal of
// a position index is the last one emitted for it.
#pragma once

#include <cstdint>
#include <vector>

#include "O_GeometryServer.h"
#include "O_PlainObject.h"
#include "Q_Types.h"

// A growable array of vectors by index from 0; plain class. Entries never
// written read as zero. FAllocated is the capacity the array counts (1000,
// doubled as indices pass it); the block itself holds entries up to the
// highest index written only, as a mender makes five of these for every mesh
// and most meshes are small.
class tVectorsArray : public tPlainObject {
public:
  // Indices are kept exact in floats (faces store them so), which bounds them.
  static constexpr int32_t IndexLimit = 1 << 24;

  virtual void Init();
  virtual void Done() {}
  // Grows the array until Index fits; Index outside 0 to IndexLimit - 1 is
  // fatal. Inline for an index already written, since loaders call it per line.
  void SetVector(int32_t Index, const tVector3& V) {
    if (Index < 0 || Index > FUsed) return SetVectorGrowing(Index, V);
    FVectors[Index] = V;
  }
  // Index above the highest written so far is fatal.
  tVector3 GetVector(int32_t Index) {
    if (Index < 0 || Index > FUsed) IndexExceeded(Index);
    return FVectors[Index];
  }

  std::vector<tVector3> FVectors;  // FUsed + 1 entries
  int32_t FAllocated = 0;
  int32_t FUsed = -1;  // the highest index written, -1 when empty

private:
  void SetVectorGrowing(int32_t Index, const tVector3& V);
  [[noreturn]] static void IndexExceeded(int32_t Index);
};

class tOGLVertexArrayMender : public tVertexArrayMender {
  Q_CLASS(tOGLVertexArrayMender, tVertexArrayMender)
public:
  void Init() override;
  void Done() override;

  void EmitVertex(int32_t Index, const tVector3& V) override { FVertices->SetVector(Index, V); }
  void EmitNormal(int32_t Index, const tVector3& N) override { FNormals->SetVector(Index, N); }
  void EmitTextureVertex(int32_t Index, const tVector3& T) override { FTextureVertices->SetVector(Index, T); }
  void EmitFace(int32_t Index, int32_t A, int32_t B, int32_t C) override;
  void EmitTextureFace(int32_t Index, int32_t A, int32_t B, int32_t C) override;
  // GL_TRIANGLES, three vertices a face, one texture set; normals (with a
  // tangent basis left zero) when more than one normal index was given.
  // Every face needs its texture face and every position it uses a normal.
  tVertexArray* CreateVertexArray() override;

  tVectorsArray* FVertices = nullptr;
  tVectorsArray* FNormals = nullptr;
  tVectorsArray* FTextureVertices = nullptr;
  tVectorsArray* FTextureFaces = nullptr;
  tVectorsArray* FFaces = nullptr;
};
