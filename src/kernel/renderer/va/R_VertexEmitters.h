// Vertex emitters: the geometry server and the mender describe a primitive
// vertex by vertex (BeginPrimitive, the current normal and texture
// coordinates, EmitVertex, EndPrimitive), and the emitter sends it on.
// tVertexArrayBuilder writes it into a vertex array; tDirectRenderer draws it
// at once in GL immediate mode (positions only). One primitive at a time.
#pragma once

#include <cstdint>

#include "O_Object.h"
#include "Q_Types.h"
#include "R_Types.h"

class tVertexArray;

class tVertexEmitter : public tQObject {
  Q_CLASS(tVertexEmitter, tQObject)
public:
  void Init() override;
  // Starts a primitive; the normal starts as zero, the texture coordinates keep their last values.
  virtual void BeginPrimitive(tPrimitive Primitive, tVertexArray* VA);
  virtual void EndPrimitive();
  void EmitVertex(float X, float Y, float Z) { EmitVertexV({X, Y, Z}); }
  virtual void EmitVertexV(const tVector3& V) = 0;
  // Sets the coordinates of Unit and of every unit above it (unit 0 sets all four).
  void SetTexCoord(int32_t Unit, float S, float T);
  void SetNormal(float X, float Y, float Z) { CurrentNormal = {X, Y, Z}; }
  void SetNormalV(const tVector3& N) { CurrentNormal = N; }

  tVector2 CurrentTexCoords[4] = {};
  tVector3 CurrentNormal = {};
  bool PrimitiveStarted = false;
};

class tDirectRenderer : public tVertexEmitter {
  Q_CLASS(tDirectRenderer, tVertexEmitter)
public:
  void BeginPrimitive(tPrimitive Primitive, tVertexArray* VA) override;
  void EndPrimitive() override;
  void EmitVertexV(const tVector3& V) override;
};

// Fills the array given to BeginPrimitive from its first vertex on, into the
// streams it has, never past its allocation.
class tVertexArrayBuilder : public tVertexEmitter {
  Q_CLASS(tVertexArrayBuilder, tVertexEmitter)
public:
  void BeginPrimitive(tPrimitive Primitive, tVertexArray* VA) override;
  void EndPrimitive() override;
  void EmitVertexV(const tVector3& V) override;

  tVertexArray* VertexArray = nullptr;  // not owned
  int32_t CurrentVertex = 0;
};
