// The shared types of the renderer's interfaces: the enumerations and records
// that the render device, textures, shaders, meshes and vertex arrays pass to
// each other and to their users. Several of their numbers and sizes are stored
// in disk caches, so they are fixed here and checked at compile time.
#pragma once

#include <cstdint>

#include "Q_Types.h"

class tTextureResource;

enum tTextureType : int32_t { Q_TEXTURE_2D = 0, Q_TEXTURE_3D = 1, Q_TEXTURE_CUBE_MAP = 2 };
// The largest width, height and depth a texture of one kind may have on the
// display, and the name of the driver's limit that says so, for messages.
struct tTextureSizeLimit {
  int32_t Size;
  const char* Name;
};
enum tProjection : int32_t { QPR_ORTHOGRAPHIC = 0, QPR_PERSPECTIVE = 1 };
// How BeginTransform applies its matrix: multiplied onto the current one,
// replacing it, or as the start, use and end of a stencil mask.
enum tTransformType : int32_t {
  QFT_MULT = 0,
  QFT_REPLACE = 1,
  QFT_BEGINMASK = 2,
  QFT_USEMASK = 3,
  QFT_ENDMASK = 4
};
enum tRenderTarget : int32_t { QRT_BACKBUFFER = 0, QRT_PBUFFER = 1 };
enum tCullFrustum : int32_t { OUTSIDE_FRUSTUM = 0, INSIDE_FRUSTUM = 1, PARTIALLY_INSIDE_FRUSTUM = 2 };

// The primitive a vertex array is drawn as. The numbers are GL's own mode
// codes, which the render device hands to GL unchanged (it checks them against
// GL's at compile time) and vertex-array streams store.
enum tPrimitive : uint32_t { PRIM_TRIANGLES = 4, PRIM_TRIANGLE_STRIP = 5, PRIM_QUADS = 7, PRIM_POLYGON = 9 };

// The streams a vertex array holds besides its positions; stored in
// vertex-array streams, so the numbers never change.
enum tGenNormals : int32_t { GN_TRUE = 0, GN_FALSE = 1, GN_TANGENT_BASIS = 2 };
enum tTextureAnimation : int32_t { TA_NONE = 0, TA_DISPLACEUV = 1, TA_ROTATEUV = 2, TA_ITERATETEXTURES = 3 };
enum tVertexAnimation : int32_t { VA_NONE = 0, VA_ROTATE = 1 };
// Where the geometry server's vertex emitter sends what it emits: straight to
// GL, or into a vertex array.
enum tVertexEmitterTarget : int32_t { VE_DIRECT = 0, VE_ARRAY = 1 };

// Pixels of decoded images; the pixel blocks are arrays of them.
struct tRGB {
  uint8_t R, G, B;
};
struct tRGBA {
  uint8_t R, G, B, A;
};
static_assert(sizeof(tRGB) == 3 && sizeof(tRGBA) == 4, "pixel blocks are packed triplets and quadruplets");

// A decoded image. The pixel blocks are allocated by the decoder and belong
// to the texture the record is attached to, which frees them. The texture
// cache writes the fields one by one (25 bytes), never the record itself.
struct tBMPRec {
  int32_t Width;   // pixels per row
  int32_t Height;  // rows per slice (per face for cube maps)
  int32_t Depth;   // slices: 1 for 2D, the volume depth for 3D, 6 for cube maps
  bool UseAlpha;   // the pixels are in PixelDataA, not PixelData
  tTextureType TextureType;
  tRGB* PixelData;    // Width × Height × Depth triplets, or nil
  tRGBA* PixelDataA;  // Width × Height × Depth quadruplets, or nil
};

// How a vertex array was allocated; the head of every vertex-array stream,
// written as it lies in memory, 16 bytes.
struct tVAAllocationInfo {
  int32_t FActiveVertexCount;  // number of vertices
  int32_t FTex;                // highest texture-coordinate set, -1 for none, at most 3
  tGenNormals FGenNormals;
  uint32_t FPrimitive;         // a tPrimitive (GL's mode code) in the 32 bits streams store; cast where read
};
static_assert(sizeof(tVAAllocationInfo) == 16, "vertex-array streams begin with a 16-byte allocation record");

// The parameters of a texture animation; which member holds depends on the
// animation kind, so the three share their storage.
union tTextureAnimationParams {
  struct {  // TA_DISPLACEUV
    float DeltaU, DeltaV;
  };
  struct {  // TA_ROTATEUV
    float Angle;
  };
  struct {  // TA_ITERATETEXTURES
    int32_t Iterations;
    float FPS;
    float LastTimeStamp;
  };
};

struct tVertexAnimationParams {
  int32_t DeltaA;
  float XAxis, YAxis, ZAxis;
};

// One texture unit of a surface shader.
struct tShaderTextureRec {
  // The frames of the unit (one unless it is animated), nil when unused;
  // frame N (1 to 32) is TextureID[N - 1].
  tTextureResource* TextureID[32];
  int32_t CurrentIDIndex;  // the frame shown, 1 to 32
  uint32_t TexCombine;     // GL combine mode, 0 for none
  tMatrix4* TextureMatrix; // nil, or a matrix attached by the shader's user
  tTextureAnimation Animation;
  tTextureAnimationParams AnimationParams;
};

struct tBlending {
  bool Blended;
  uint32_t BlendSrc, BlendDst;  // GL blend factors
};

struct tPointSprite {
  bool Enabled;
  int32_t PointSize;
};

struct tTangentBasis {
  tVector3 Tangent, Binormal;
};
