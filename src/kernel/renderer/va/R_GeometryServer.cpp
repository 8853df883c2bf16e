/*
 * Builds simple shapes as vertices and sends them to the current emitter, either straight to the
 * renderer or into a vertex array. Most shape methods first check that the array's active vertex
 * count is exactly what they will emit, then work between BeginPrimitive and EndPrimitive.
 * Camera-facing shapes take their axes from the model-view matrix current at the call, so the
 * camera must be set up before them. The remaining methods read or change the vertices an array
 * already holds.
 */
#include "R_GeometryServer.h"

#include <cmath>
#include <numbers>

#include "Globals.h"
#include "M_Vector.h"
#include "O_OutputDevice.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "R_VAMender.h"
#include "R_VertexEmitters.h"
#include "Utils.h"

Q_DEFINE_CLASS(tRGeometryServer, tGeometryServer)

namespace {

float Radians(float Degrees) { return Degrees * std::numbers::pi_v<float> / 180.0f; }

// The camera's right and up vectors: the first two columns of the current model-view matrix.
void CameraAxes(tVector3& Right, tVector3& Up) {
  float M[16];
  // GL returns the matrix column by column, so elements 0, 4 and 8 belong to the eye's x axis and
  // 1, 5 and 9 to its y axis. Any scale in the matrix also scales these vectors, and with them the
  // quads built from them.
  GL.glGetFloatv(GL_MODELVIEW_MATRIX, M);
  Right = {M[0], M[4], M[8]};
  Up = {M[1], M[5], M[9]};
}

}  // namespace

void tRGeometryServer::Init() {
  tGeometryServer::Init();
  DirectEmitter = NewObject<tDirectRenderer>();
  VABuilder = NewObject<tVertexArrayBuilder>();
  // Building into arrays is the default until SetVertexEmitter chooses otherwise.
  VertexEmitter = VABuilder;
}

void tRGeometryServer::Done() {
  DisposeObject(VABuilder);
  DisposeObject(DirectEmitter);
  // VertexEmitter only points at one of the two emitters disposed above and owns nothing, so it is
  // cleared, not disposed.
  VertexEmitter = nullptr;
  tGeometryServer::Done();
}

tVertexArrayMender* tRGeometryServer::CreateVAMender() { return NewObject<tOGLVertexArrayMender>(); }

// The choice stays in force for all later shapes, so a caller that switches to direct drawing has
// to switch back itself.
void tRGeometryServer::SetVertexEmitter(tVertexEmitterTarget Target) {
  switch (Target) {
    case VE_DIRECT: VertexEmitter = DirectEmitter; break;
    case VE_ARRAY: VertexEmitter = VABuilder; break;
    default: Logger->Fatal("Unknown vertex emitter target");
  }
}

// Message ends in "VertexCount<>" so that the expected number completes it, as in
// "VertexCount<>3". The count must match exactly; a larger array is refused too.
void tRGeometryServer::CheckCount(tVertexArray* VA, int32_t Count, const char* Message) {
  Logger->Guard(VA, "VertexArray is NIL");
  Logger->Guard(VA->GetActiveVertexCount() == Count, Message, Int2Str(Count));
}

// The right angle lies at (VX, VY), with one leg DX along +X and the other DY along -Y. VX 0, VY
// 10, DX 4 and DY 10 give (0, 10), (0, 0) and (4, 10).
void tRGeometryServer::CreateTriangle(tVertexArray* VA, float VX, float VY, float DX, float DY, float Z) {
  tProcScope Trail("tRGeometryServer.CreateTriangle()");
  CheckCount(VA, 3, "Unable to create triangle: VertexCount<>");
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_TRIANGLES, VA);
  E.SetTexCoord(0, 1, 1);
  E.EmitVertex(VX, VY, Z);
  E.SetTexCoord(0, 1, 0);
  E.EmitVertex(VX, VY - DY, Z);
  E.SetTexCoord(0, 0, 1);
  E.EmitVertex(VX + DX, VY, Z);
  E.EndPrimitive();
}

// The corners go round the edge from (X1, Y1), which gets texture coordinate (0, 0), to (X2, Y2),
// which gets (1, 1), and on to (X1, Y2).
void tRGeometryServer::CreateRect(tVertexArray* VA, float X1, float Y1, float X2, float Y2, float DZ) {
  tProcScope Trail("tRGeometryServer.CreateRect()");
  CheckCount(VA, 4, "Unable to create rect: VertexCount<>");
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_QUADS, VA);
  E.SetTexCoord(0, 0, 0);
  E.EmitVertex(X1, Y1, DZ);
  E.SetTexCoord(0, 1, 0);
  E.EmitVertex(X2, Y1, DZ);
  E.SetTexCoord(0, 1, 1);
  E.EmitVertex(X2, Y2, DZ);
  E.SetTexCoord(0, 0, 1);
  E.EmitVertex(X1, Y2, DZ);
  E.EndPrimitive();
}

void tRGeometryServer::CreateBevelRect(tVertexArray* VA, float X1, float Y1, float X2, float Y2, float DZ,
                                       float Radius) {
  tProcScope Trail("CreateBevelRectVA()");
  CheckCount(VA, 12, "Unable to create bevel: VertexCount<>");
  // One minus the cosine of 45 degrees: each corner's middle point lies on
  // the circle of radius R about the corner's centre.
  const float R = Radius, K = 0.292894f * Radius;
  const tVector2 Points[12] = {{X1 + R, Y2}, {X2 - R, Y2}, {X2 - K, Y2 - K}, {X2, Y2 - R},
                               {X2, Y1 + R}, {X2 - K, Y1 + K}, {X2 - R, Y1}, {X1 + R, Y1},
                               {X1 + K, Y1 + K}, {X1, Y1 + R}, {X1, Y2 - R}, {X1 + K, Y2 - K}};
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_POLYGON, VA);
  for (const tVector2& P : Points) {
    // The texture spans the whole rectangle as if its corners were not cut, so both sides must
    // have a length other than zero for the divisions.
    E.SetTexCoord(0, (P.X - X1) / (X2 - X1), (P.Y - Y1) / (Y2 - Y1));
    E.EmitVertex(P.X, P.Y, DZ);
  }
  E.EndPrimitive();
}

// Emits 24 vertices, four for each of six faces, because a corner shared by three faces needs a
// different normal in each.
void tRGeometryServer::CreateBBox_Geometry(tVertexArray* VA, const tBoundingBox& Box) {
  tProcScope Trail("tRGeometryServer.CreateBBox_Geometry()");
  const tVector3 &Lo = Box.Min, &Hi = Box.Max;
  // Per face: its normal and its four corners.
  struct tFace {
    tVector3 Normal, Corners[4];
  };
  const tFace Faces[6] = {
      {{0, -1, 0}, {{Lo.X, Lo.Y, Lo.Z}, {Hi.X, Lo.Y, Lo.Z}, {Hi.X, Lo.Y, Hi.Z}, {Lo.X, Lo.Y, Hi.Z}}},
      {{0, 1, 0}, {{Lo.X, Hi.Y, Lo.Z}, {Hi.X, Hi.Y, Lo.Z}, {Hi.X, Hi.Y, Hi.Z}, {Lo.X, Hi.Y, Hi.Z}}},
      {{-1, 0, 0}, {{Lo.X, Lo.Y, Lo.Z}, {Lo.X, Hi.Y, Lo.Z}, {Lo.X, Hi.Y, Hi.Z}, {Lo.X, Lo.Y, Hi.Z}}},
      {{1, 0, 0}, {{Hi.X, Lo.Y, Lo.Z}, {Hi.X, Hi.Y, Lo.Z}, {Hi.X, Hi.Y, Hi.Z}, {Hi.X, Lo.Y, Hi.Z}}},
      {{0, 0, -1}, {{Lo.X, Lo.Y, Lo.Z}, {Hi.X, Lo.Y, Lo.Z}, {Hi.X, Hi.Y, Lo.Z}, {Lo.X, Hi.Y, Lo.Z}}},
      {{0, 0, 1}, {{Lo.X, Lo.Y, Hi.Z}, {Hi.X, Lo.Y, Hi.Z}, {Hi.X, Hi.Y, Hi.Z}, {Lo.X, Hi.Y, Hi.Z}}}};
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_QUADS, VA);
  for (const tFace& Face : Faces) {
    E.SetNormalV(Face.Normal);
    for (const tVector3& Corner : Face.Corners) E.EmitVertexV(Corner);
  }
  E.EndPrimitive();
}

// A, B and C run from the centre to the faces, so they are half the box's edges and may point in
// any direction. The row {1, 1, -1} gives Center + A + B - C. Neighbouring rows of a face differ
// in one sign, which keeps each quad from crossing itself. The array takes 24 vertices, without
// normals or texture coordinates.
void tRGeometryServer::CreateOBox_Geometry(tVertexArray* VA, const tVector3& Center, const tVector3& A,
                                           const tVector3& B, const tVector3& C) {
  // The signs of A, B and C at each corner, face by face: +A, -A, +B, -B, +C, -C.
  static const int8_t Signs[24][3] = {
      {1, 1, 1},   {1, 1, -1},   {1, -1, -1},  {1, -1, 1},   {-1, 1, 1},  {-1, 1, -1},  {-1, -1, -1}, {-1, -1, 1},
      {1, 1, 1},   {1, 1, -1},   {-1, 1, -1},  {-1, 1, 1},   {1, -1, 1},  {1, -1, -1},  {-1, -1, -1}, {-1, -1, 1},
      {1, 1, 1},   {-1, 1, 1},   {-1, -1, 1},  {1, -1, 1},   {1, 1, -1},  {-1, 1, -1},  {-1, -1, -1}, {1, -1, -1}};
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_QUADS, VA);
  for (const auto& S : Signs) E.EmitVertexV(Center + A * S[0] + B * S[1] + C * S[2]);
  E.EndPrimitive();
}

void tRGeometryServer::CreateDome(tVertexArray* Geometry, float Radius, float DTheta, float DPhi, float, float,
                                  float DX, float DY, float DZ) {
  // Each ring step emits four vertices: with both angles at 30 this is 12 * 3 * 4 = 144. Rounding
  // absorbs small errors of the float divisions; steps that do not divide 360 and 90 evenly can
  // make the count differ from what the loops emit.
  const int32_t N = static_cast<int32_t>(std::lrint((360.0f / DTheta) * (90.0f / DPhi) * 4.0f));
  CheckCount(Geometry, N, "Unable to create triangle: VertexCount<>");
  const tVector3 Offset = {DX, DY, DZ};
  tVertexEmitter& E = *VertexEmitter;
  auto Emit = [&](float Phi, float Theta) {
    const float P = Radians(Phi), T = Radians(Theta);
    const tVector3 D = {std::sin(P) * std::cos(T), std::sin(P) * std::sin(T), std::cos(P)};
    // The direction's X and Y serve directly as texture coordinates, so they run from -1 to 1 with
    // (0, 0) at the pole.
    E.SetTexCoord(0, D.X, D.Y);
    // Radius and offset are both halved: Radius 10 without an offset puts the vertices 5 from the
    // origin.
    E.EmitVertexV((D * Radius + Offset) * 0.5f);
  };
  E.BeginPrimitive(PRIM_TRIANGLE_STRIP, Geometry);
  // Rings from the pole on +Z down to the horizon, the angles summed in
  // single precision as the vertex count assumes whole steps.
  for (float Phi = 0; Phi <= 90.0f - DPhi; Phi += DPhi) {
    for (float Theta = 0; Theta <= 360.0f - DTheta;) {
      // Theta advances before the emission, so with steps of 30 a ring starts at 30 to 60 and ends
      // at 360 to 390, which closes it.
      Theta += DTheta;
      Emit(Phi, Theta);
      Emit(Phi + DPhi, Theta);
      Emit(Phi, Theta + DTheta);
      Emit(Phi + DPhi, Theta + DTheta);
    }
  }
  E.EndPrimitive();
}

// Size is the distance from the centre to each side, so with unit axes a Size of 2 makes a quad 4
// wide.
void tRGeometryServer::CreateQuad_CameraFaced(tVertexArray* VA, const tVector3& Center, float Size) {
  CheckCount(VA, 4, "Unable to create camera-faced quad: VertexCount<>");
  tVector3 X, Y;
  CameraAxes(X, Y);
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_QUADS, VA);
  E.SetTexCoord(0, 0, 0);
  E.EmitVertexV(Center + (-X - Y) * Size);
  E.SetTexCoord(0, 1, 0);
  E.EmitVertexV(Center + (X - Y) * Size);
  E.SetTexCoord(0, 1, 1);
  E.EmitVertexV(Center + (X + Y) * Size);
  E.SetTexCoord(0, 0, 1);
  E.EmitVertexV(Center + (-X + Y) * Size);
  E.EndPrimitive();
}

void tRGeometryServer::EmitRects(tVertexArray* VA, int32_t Num, const tVector3* Centers, const tVector3& X,
                                 const tVector3& Y, float SizeX, float SizeY, bool ZParallel) {
  // Bounds Num before 4 * Num is computed; four indices go to each rectangle, so no more than a
  // quarter of the common index count fits. Zero is allowed and emits no vertices.
  Logger->Guard(Num >= 0 && Num <= tVertexArrayManager::CommonIndicesCount / 4, "Unable to create rects array: Num=",
                Int2Str(Num));
  CheckCount(VA, 4 * Num, "Unable to create rects array: VertexCount<>");
  // The corner offsets are the same for every rectangle, so they are worked out once and only
  // added to each centre in the loop.
  tVector3 A = -X * SizeX - Y * SizeY, B = X * SizeX - Y * SizeY;
  const tVector3 C = X * SizeX + Y * SizeY, D = -X * SizeX + Y * SizeY;
  // The lower corners take X and Y from the upper ones and keep their own Z, so the side edges run
  // along Z. With X (1, 0, 0), Y (0, 0.6, 0.8) and sizes of 1, A changes from (-1, -0.6, -0.8) to
  // (-1, 0.6, -0.8), right below D at (-1, 0.6, 0.8).
  if (ZParallel) {
    A = {D.X, D.Y, A.Z};
    B = {C.X, C.Y, B.Z};
  }
  tVertexEmitter& E = *VertexEmitter;
  E.BeginPrimitive(PRIM_QUADS, VA);
  for (int32_t I = 0; I < Num; ++I) {
    const tVector3& P = Centers[I];
    E.SetTexCoord(0, 0, 0);
    E.EmitVertexV(P + A);
    E.SetTexCoord(0, 1, 0);
    E.EmitVertexV(P + B);
    E.SetTexCoord(0, 1, 1);
    E.EmitVertexV(P + C);
    E.SetTexCoord(0, 0, 1);
    E.EmitVertexV(P + D);
  }
  E.EndPrimitive();
}

void tRGeometryServer::CreateRectsArray(tVertexArray* VA, int32_t Num, const tVector3* Centers, float SizeX,
                                        float SizeY) {
  EmitRects(VA, Num, Centers, {1, 0, 0}, {0, 1, 0}, SizeX, SizeY, false);
}

void tRGeometryServer::CreateRectsArray_CameraFacedZParallel(tVertexArray* VA, int32_t Num, const tVector3* Centers,
                                                             float SizeX, float SizeY) {
  tVector3 X, Y;
  CameraAxes(X, Y);
  EmitRects(VA, Num, Centers, X, Y, SizeX, SizeY, true);
}

void tRGeometryServer::CreateRectsArray_CameraFaced(tVertexArray* VA, int32_t Num, const tVector3* Centers,
                                                    float SizeX, float SizeY) {
  tVector3 X, Y;
  CameraAxes(X, Y);
  EmitRects(VA, Num, Centers, X, Y, SizeX, SizeY, false);
}

tTangentBasis tRGeometryServer::CalculateTangent(const tVector3& V1, const tVector3& V2, const tVector3& V3,
                                                 const tVector2& T1, const tVector2& T2, const tVector2& T3, float) {
  tProcScope Trail("tRGeometryServer.CalculateTangent()");
  const tVector3 P = V2 - V1, Q = V3 - V1;
  const float S1 = T2.X - T1.X, S2 = T3.X - T1.X, U1 = T2.Y - T1.Y, U2 = T3.Y - T1.Y;
  // The first sum cancels the change of the first texture coordinate, S1 * S2 - S2 * S1 = 0, and
  // the second sum that of the second. Both come out with arbitrary lengths, so they are
  // normalized below.
  tTangentBasis Basis = {P * S2 - Q * S1, Q * U1 - P * U2};
  Normalize(Basis.Tangent);
  Normalize(Basis.Binormal);
  return Basis;
}

// Widens the range passed in, so the caller has to set MinX and MaxX first: starting from 0 and 0,
// vertices between 3 and 5 give 0 and 5. An empty array leaves both as they were.
void tRGeometryServer::MinMaxX(tVertexArray* VA, float& MinX, float& MaxX) {
  const tVector3* V = VA->GetVertices();
  for (int32_t I = 0; I < VA->ReachedVertexCount(); ++I) {
    if (V[I].X > MaxX) MaxX = V[I].X;
    if (V[I].X < MinX) MinX = V[I].X;
  }
}

void tRGeometryServer::Translate(tVertexArray* VA, const tVector3& Vec) {
  tVector3* V = VA->GetVertices();
  for (int32_t I = 0; I < VA->ReachedVertexCount(); ++I) V[I] = V[I] + Vec;
}

// Scales about the origin, so an array that is not centred there also moves; TranslateToCenter
// beforehand avoids that.
void tRGeometryServer::Scale(tVertexArray* VA, float ScaleFactor) {
  tVector3* V = VA->GetVertices();
  for (int32_t I = 0; I < VA->ReachedVertexCount(); ++I) V[I] = V[I] * ScaleFactor;
}

tVector3 tRGeometryServer::TranslateToCenter(tVertexArray* VA) {
  const int32_t N = VA->ReachedVertexCount();
  // The sum is divided by N below, so an empty array is fatal here.
  Logger->Guard(N > 0, "Unable to center an empty vertex array");
  const tVector3* V = VA->GetVertices();
  tVector3 Sum = {0, 0, 0};
  for (int32_t I = 0; I < N; ++I) Sum = Sum + V[I];
  // This is the mean of the vertices, not the middle of their bounds: X values 0, 0 and 3 give 1,
  // not 1.5. Repeated vertices pull it towards them.
  const tVector3 Center = Sum / static_cast<float>(N);
  Translate(VA, -Center);
  // Translating by the returned centre puts the vertices back, up to rounding.
  return Center;
}
