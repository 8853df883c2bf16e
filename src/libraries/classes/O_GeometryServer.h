// tGeometryServer: builds simple shapes into vertex arrays and moves or
// measures the vertices of an array; the render device owns one
// (Engine->Renderer->GeometryServer). tVertexArrayMender welds indexed mesh
// data (vertices, normals, texture vertices and the faces that index them)
// into one flat vertex array; the server makes one for whoever asks.
#pragma once

#include <cstdint>

#include "O_Object.h"
#include "Q_Types.h"
#include "R_Types.h"

class tVertexArray;

class tVertexArrayMender : public tQObject {
  Q_CLASS(tVertexArrayMender, tQObject)
public:
  virtual void EmitVertex(int32_t Index, const tVector3& V) = 0;
  virtual void EmitNormal(int32_t Index, const tVector3& N) = 0;
  virtual void EmitFace(int32_t Index, int32_t A, int32_t B, int32_t C) = 0;
  virtual void EmitTextureVertex(int32_t Index, const tVector3& T) = 0;
  virtual void EmitTextureFace(int32_t Index, int32_t A, int32_t B, int32_t C) = 0;
  // The welded array; the caller owns it.
  virtual tVertexArray* CreateVertexArray() = 0;
};

class tGeometryServer : public tQObject {
  Q_CLASS(tGeometryServer, tQObject)
public:
  // A new mender; the caller owns it.
  virtual tVertexArrayMender* CreateVAMender() = 0;
  virtual void SetVertexEmitter(tVertexEmitterTarget Target) = 0;
  virtual void CreateTriangle(tVertexArray* VA, float VX, float VY, float DX, float DY, float Z) = 0;
  virtual void CreateBBox_Geometry(tVertexArray* VA, const tBoundingBox& Box) = 0;
  virtual void CreateOBox_Geometry(tVertexArray* VA, const tVector3& Center, const tVector3& A, const tVector3& B,
                                   const tVector3& C) = 0;
  virtual void CreateDome(tVertexArray* Geometry, float Radius, float DTheta, float DPhi, float HTile, float VTile,
                          float DX, float DY, float DZ) = 0;
  virtual void CreateRect(tVertexArray* VA, float X1, float Y1, float X2, float Y2, float DZ) = 0;
  virtual void CreateQuad_CameraFaced(tVertexArray* VA, const tVector3& Center, float Size) = 0;
  // Centers: Num consecutive centres.
  virtual void CreateRectsArray(tVertexArray* VA, int32_t Num, const tVector3* Centers, float SizeX, float SizeY) = 0;
  virtual void CreateRectsArray_CameraFacedZParallel(tVertexArray* VA, int32_t Num, const tVector3* Centers,
                                                     float SizeX, float SizeY) = 0;
  virtual void CreateRectsArray_CameraFaced(tVertexArray* VA, int32_t Num, const tVector3* Centers, float SizeX,
                                            float SizeY) = 0;
  virtual void CreateBevelRect(tVertexArray* VA, float X1, float Y1, float X2, float Y2, float DZ, float Radius) = 0;
  // The tangent and binormal of a triangle from its corners and their texture coordinates.
  virtual tTangentBasis CalculateTangent(const tVector3& V1, const tVector3& V2, const tVector3& V3,
                                         const tVector2& T1, const tVector2& T2, const tVector2& T3,
                                         float BumpFactor) = 0;
  // These four walk the vertices drawing reaches (ReachedVertexCount): an
  // array drawn through an index list of its own is walked whole, however
  // many indices the list holds.
  // Widens [MinX, MaxX], the caller's starting values, to the vertices' x.
  virtual void MinMaxX(tVertexArray* VA, float& MinX, float& MaxX) = 0;
  virtual void Translate(tVertexArray* VA, const tVector3& Vec) = 0;
  virtual void Scale(tVertexArray* VA, float ScaleFactor) = 0;
  // Moves the vertices' mean to the origin and returns the mean.
  virtual tVector3 TranslateToCenter(tVertexArray* VA) = 0;
};
