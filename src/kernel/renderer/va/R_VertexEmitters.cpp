/*
 * Turns a primitive described vertex by vertex into vertex-array contents or immediate GL calls.
 * The base class keeps the current normal and texture coordinates and guards the begin/end
 * pairing; the derived classes call it first, then do their own work. Vertices are emitted between
 * the two calls, after the attributes they should carry.
 */
#include "R_VertexEmitters.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"

Q_DEFINE_CLASS(tVertexEmitter, tQObject)
Q_DEFINE_CLASS(tDirectRenderer, tVertexEmitter)
Q_DEFINE_CLASS(tVertexArrayBuilder, tVertexEmitter)

// ---- tVertexEmitter -------------------------------------------------------------

void tVertexEmitter::Init() {
  tQObject::Init();
  PrimitiveStarted = false;
}

void tVertexEmitter::BeginPrimitive(tPrimitive, tVertexArray*) {
  Logger->Guard(!PrimitiveStarted, "Primitive already active");
  CurrentNormal = {0, 0, 0};
  PrimitiveStarted = true;
}

void tVertexEmitter::EndPrimitive() {
  Logger->Guard(PrimitiveStarted, "No active primitive");
  PrimitiveStarted = false;
}

void tVertexEmitter::SetTexCoord(int32_t Unit, float S, float T) {
  // Unit 2 sets units 2 and 3; a negative unit counts as 0, and 4 or more sets nothing.
  for (int32_t U = Unit < 0 ? 0 : Unit; U < 4; ++U) CurrentTexCoords[U] = {S, T};
}

// ---- tDirectRenderer ------------------------------------------------------------

void tDirectRenderer::BeginPrimitive(tPrimitive Primitive, tVertexArray* VA) {
  tVertexEmitter::BeginPrimitive(Primitive, VA);
  GL.glBegin(Primitive);
}

void tDirectRenderer::EndPrimitive() {
  tVertexEmitter::EndPrimitive();
  GL.glEnd();
}

void tDirectRenderer::EmitVertexV(const tVector3& V) { GL.glVertex3fv(V.Vec); }

// ---- tVertexArrayBuilder --------------------------------------------------------

void tVertexArrayBuilder::BeginPrimitive(tPrimitive Primitive, tVertexArray* VA) {
  tVertexEmitter::BeginPrimitive(Primitive, VA);
  // Each primitive starts at vertex 0, so a second one into the same array overwrites the first.
  CurrentVertex = 0;
  VertexArray = VA;  // the primitive is the array's own
}

void tVertexArrayBuilder::EndPrimitive() {
  tVertexEmitter::EndPrimitive();
  // A vertex emitted after the end then stops at the nil guard in EmitVertexV.
  VertexArray = nullptr;
}

void tVertexArrayBuilder::EmitVertexV(const tVector3& V) {
  Logger->Guard(VertexArray, "VertexArray is NIL");
  tVector3* Vertices = VertexArray->GetVertices();
  Logger->Guard(Vertices, "VertexArray.Vertices is nil");
  // With 3 vertices allocated, indices 0 to 2 pass and a fourth vertex is refused.
  Logger->Guard(CurrentVertex < VertexArray->GetAllocatedVertexCount(), "Unable to emit a vertex");
  Vertices[CurrentVertex] = V;
  if (tVector3* Normals = VertexArray->GetNormals()) Normals[CurrentVertex] = CurrentNormal;
  for (int32_t Unit = 0; Unit < 4; ++Unit)
    if (tVector2* TexCoords = VertexArray->GetTexCoords(Unit)) TexCoords[CurrentVertex] = CurrentTexCoords[Unit];
  ++CurrentVertex;
}
