// tRGeometryServer, the render device's geometry server ([Renderer]
// GeometryServer): writes the engine's procedural shapes (triangle,
// rectangles, bevelled rectangle, boxes, sky dome, camera-facing quads) into
// vertex arrays of the exact size the caller allocated, through the vertex
// emitter in use, and moves, scales and measures the vertices of an array.
#pragma once

#include "O_GeometryServer.h"

class tDirectRenderer;
class tVertexArrayBuilder;
class tVertexEmitter;

class tRGeometryServer : public tGeometryServer {
  Q_CLASS(tRGeometryServer, tGeometryServer)
public:
  void Init() override;
  void Done() override;

  tVertexArrayMender* CreateVAMender() override;
  void SetVertexEmitter(tVertexEmitterTarget Target) override;
  void CreateTriangle(tVertexArray* VA, float VX, float VY, float DX, float DY, float Z) override;
  void CreateBBox_Geometry(tVertexArray* VA, const tBoundingBox& Box) override;
  void CreateOBox_Geometry(tVertexArray* VA, const tVector3& Center, const tVector3& A, const tVector3& B,
                           const tVector3& C) override;
  // Angles in degrees; the array holds round(360 / DTheta × 90 / DPhi × 4) vertices.
  void CreateDome(tVertexArray* Geometry, float Radius, float DTheta, float DPhi, float HTile, float VTile, float DX,
                  float DY, float DZ) override;
  void CreateRect(tVertexArray* VA, float X1, float Y1, float X2, float Y2, float DZ) override;
  // Faces the camera of the current model-view matrix.
  void CreateQuad_CameraFaced(tVertexArray* VA, const tVector3& Center, float Size) override;
  void CreateRectsArray(tVertexArray* VA, int32_t Num, const tVector3* Centers, float SizeX, float SizeY) override;
  void CreateRectsArray_CameraFacedZParallel(tVertexArray* VA, int32_t Num, const tVector3* Centers, float SizeX,
                                             float SizeY) override;
  void CreateRectsArray_CameraFaced(tVertexArray* VA, int32_t Num, const tVector3* Centers, float SizeX,
                                    float SizeY) override;
  void CreateBevelRect(tVertexArray* VA, float X1, float Y1, float X2, float Y2, float DZ, float Radius) override;
  tTangentBasis CalculateTangent(const tVector3& V1, const tVector3& V2, const tVector3& V3, const tVector2& T1,
                                 const tVector2& T2, const tVector2& T3, float BumpFactor) override;
  void MinMaxX(tVertexArray* VA, float& MinX, float& MaxX) override;
  void Translate(tVertexArray* VA, const tVector3& Vec) override;
  void Scale(tVertexArray* VA, float ScaleFactor) override;
  // Needs at least one vertex.
  tVector3 TranslateToCenter(tVertexArray* VA) override;

  tDirectRenderer* DirectEmitter = nullptr;
  tVertexArrayBuilder* VABuilder = nullptr;
  tVertexEmitter* VertexEmitter = nullptr;  // one of the two above

private:
  // Guards an array of Count vertices: fatal Message followed by Count otherwise.
  static void CheckCount(tVertexArray* VA, int32_t Count, const char* Message);
  // The quads of the rectangle arrays around axes X and Y; ZParallel keeps their side edges upright.
  void EmitRects(tVertexArray* VA, int32_t Num, const tVector3* Centers, const tVector3& X, const tVector3& Y,
                 float SizeX, float SizeY, bool ZParallel);
};
