#include "L_ASELoader.h"

#include <algorithm>
#include <charconv>

#include "Globals.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_Stream.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tASELoader, tMeshLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".ASE"); };
  I.CanSave = [] { return false; };
})

namespace {

// Str2Int, Str2Flt and Str2GLD of a token: a mesh holds millions of numbers,
// so the plain ones are read directly and only the others by the engine's rules.
template <class T>
bool ReadWhole(std::string_view Token, T& Value) {
  const char* End = Token.data() + Token.size();
  const std::from_chars_result R = std::from_chars(Token.data(), End, Value);
  return R.ec == std::errc() && R.ptr == End;
}
int32_t IntOf(std::string_view Token) {
  int32_t V = 0;
  return ReadWhole(Token, V) ? V : Str2Int(Token);
}
float FloatOf(std::string_view Token) {
  float V = 0;
  return ReadWhole(Token, V) ? V : Str2Flt(Token);
}
double DoubleOf(std::string_view Token) {
  double V = 0;
  return ReadWhole(Token, V) ? V : Str2GLD(Token);
}

}  // namespace

void tASELoader::Init() {
  tMeshLoader::Init();
  TheMesh = nullptr;
}

void tASELoader::Done() {
  if (Mender) tQObject::DisposeObject(Mender);
  for (tSubMesh*& SubMesh : OpenObjects)
    if (SubMesh) tQObject::DisposeObject(SubMesh);
  OpenObjects.clear();
  tMeshLoader::Done();
}

void tASELoader::Load(tIStream& Stream, tResource* Resource) {
  TheMesh = static_cast<tMeshResource*>(Resource);
  // Every list entry takes a line of its own, so no index of a list the
  // file holds whole reaches the file's size.
  IndexLimit = Stream.GetSize();
  TheMesh->BeginLoad();
  TheMesh->AcceptParameter("CURRENTLOD", "1");
  LoadLOD(Stream);
  TheMesh->EndLoad();
}

void tASELoader::Refuse(const std::string& Reason) { Logger->Fatal(Reason + " in " + TheMesh->GetFileName()); }

void tASELoader::ReadASELine(tIStream& Stream) {
  Stream.ReadLine(Line);
  Opens = Line.find('{') != std::string::npos;
  Closes = Line.find('}') != std::string::npos;
  if (Line.find('"') == std::string::npos) return;
  // Most lines hold no quotes; a line that does is walked for the braces outside them.
  Opens = Closes = false;
  bool Quoted = false;
  for (const char C : Line) {
    if (C == '"') Quoted = !Quoted;
    Opens |= !Quoted && C == '{';
    Closes |= !Quoted && C == '}';
  }
}

void tASELoader::ReadBlockLine(tIStream& Stream, const char* Block) {
  if (Stream.Eof()) Refuse(std::string("The file ends inside ") + Block);
  ReadASELine(Stream);
}

void tASELoader::Tokenize(int32_t Count) {
  TokenCount = 0;
  const char* P = Line.data();
  const char* const End = P + Line.size();
  while (TokenCount < Count) {
    while (P < End && (*P == ' ' || *P == '\t')) ++P;
    if (P == End) break;
    const char* Q = P;
    if (*P == '"') {
      ++P;
      Q = P;
      while (Q < End && *Q != '"') ++Q;
      Tokens[TokenCount++] = std::string_view(P, static_cast<size_t>(Q - P));
      P = Q < End ? Q + 1 : End;
    } else {
      while (Q < End && *Q != ' ' && *Q != '\t') ++Q;
      Tokens[TokenCount++] = std::string_view(P, static_cast<size_t>(Q - P));
      P = Q;
    }
  }
}

int32_t tASELoader::IntToken(int32_t N) const { return IntOf(Token(N)); }

int32_t tASELoader::IndexToken(std::string_view Text) {
  const int32_t Index = IntOf(Text);
  if (Index < 0 || Index >= IndexLimit) Refuse("Index " + Int2Str(Index) + " outside its list (" + Line + ")");
  return Index;
}

void tASELoader::LoadLOD(tIStream& Stream) {
  tProcScope Trail("tASELoader.LoadLOD()");
  ReadASELine(Stream);
  Logger->Guard(Has("*3DSMAX_ASCIIEXPORT"), "Not an *.ASE file !");
  SubMeshesAdded = 0;
  while (!Stream.Eof()) {
    ReadASELine(Stream);
    if (Has("*GEOMOBJECT") || Has("*GROUP"))
      ReadGeomObject(Stream);
    else if (Has("*MATERIAL_LIST"))
      ReadMaterialList(Stream);
    else
      SkipASEBlock(Stream, OpensBlock());
  }
  // A file of other objects only (cameras, lights, animation) has nothing to draw.
  if (SubMeshesAdded == 0) Refuse("No geometry to draw");
}

void tASELoader::SkipASEBlock(tIStream& Stream, bool Complex) {
  if (!Complex) return;
  tProcScope Trail("tASELoader.SkipASEBlock()");
  int32_t Depth = 1;
  while (Depth > 0) {
    Logger->Guard(!Stream.Eof(), "Invalid complex block in SkipBlock()");
    ReadASELine(Stream);
    if (Opens) ++Depth;
    if (Closes) --Depth;
  }
}

void tASELoader::ReadMaterialList(tIStream& Stream) {
  ReadBlockLine(Stream, "the material list");
  Logger->Guard(Has("*MATERIAL_COUNT"), "Invalid material list !");
  Tokenize(2);
  MaterialsCount = IntToken(2);
  for (int32_t I = 0; I < MaterialsCount; ++I) ReadMaterial(Stream, I);
  ReadBlockLine(Stream, "the material list");
  Logger->Guard(Closes, "} expected at the end of the material list !");
}

void tASELoader::ReadMaterial(tIStream& Stream, int32_t Index) {
  Logger->Guard(Index < MaxMaterialCount, "MaterialIndex > MAX_MATERIAL_COUNT");
  ReadBlockLine(Stream, "the material list");
  Logger->Guard(Has("*MATERIAL"), "Invalid MATERIAL block in ASE !");
  Tokenize(2);
  Logger->Guard(IntToken(2) == Index, "Strange : Material_Index <> real index !");
  for (;;) {
    ReadBlockLine(Stream, "a material");
    if (Has("*MATERIAL_NAME")) break;
    SkipASEBlock(Stream, OpensBlock());
  }
  Tokenize(2);
  Material[Index] = std::string(Token(2));
  MaterialDefined[Index] = true;
  SkipASEBlock(Stream, true);
}

void tASELoader::ReadGeomObject(tIStream& Stream) {
  tProcScope Trail("tASELoader.ReadGeomObject()");
  int32_t MaterialRef = -1;
  const size_t This = OpenObjects.size();
  OpenObjects.push_back(nullptr);
  for (;;) {
    ReadBlockLine(Stream, "an object");
    if (Closes) break;
    if (Has("*MATERIAL_REF")) {
      Tokenize(2);
      MaterialRef = IntToken(2);
    } else if (Has("*GEOMOBJECT") || Has("*GROUP")) {
      ReadGeomObject(Stream);
    } else if (Has("*MESH")) {
      // Of several mesh blocks the last with faces is kept (an animation block has none).
      if (tSubMesh* Read = ReadMesh(Stream)) {
        if (OpenObjects[This]) tQObject::DisposeObject(OpenObjects[This]);
        OpenObjects[This] = Read;
      }
    } else {
      SkipASEBlock(Stream, OpensBlock());
    }
  }
  if (!OpenObjects[This]) {
    OpenObjects.pop_back();
    return;
  }
  if (MaterialRef < 0 || MaterialRef >= MaxMaterialCount)
    Logger->Fatal("Material index is invalid in ReadMesh() : " + Int2Str(MaterialRef));
  if (!MaterialDefined[MaterialRef]) Refuse("Material " + Int2Str(MaterialRef) + " is not defined by the material list");
  tSubMesh* SubMesh = OpenObjects[This];
  SubMesh->LocalShader = static_cast<tShaderResource*>(Resources->LoadShader(Material[MaterialRef]));
  OpenObjects.pop_back();
  TheMesh->AddSubMesh(SubMesh);
  ++SubMeshesAdded;
}

tSubMesh* tASELoader::ReadMesh(tIStream& Stream) {
  tProcScope Trail("tASELoader.ReadMesh()");
  Mender = Engine->Renderer->GeometryServer->CreateVAMender();
  Sizes = {};
  for (;;) {
    ReadBlockLine(Stream, "a mesh");
    if (Closes) break;
    if (Has("*MESH_NORMALS"))
      ReadNormals(Stream, Mender);
    else if (Has("*MESH_TFACELIST"))
      ReadFaceList(Stream, Mender, true);
    else if (Has("*MESH_FACE_LIST"))
      ReadFaceList(Stream, Mender, false);
    else if (Has("*MESH_TVERTLIST"))
      ReadVertexList(Stream, Mender, true);
    else if (Has("*MESH_VERTEX_LIST"))
      ReadVertexList(Stream, Mender, false);
    else
      SkipASEBlock(Stream, OpensBlock());
  }
  // Checked here so that the mender only ever looks up what was given.
  tSubMesh* SubMesh = nullptr;
  if (Sizes.Faces > 0) {
    if (Sizes.HighestCorner >= Sizes.Vertices)
      Refuse("Face corner " + Int2Str(Sizes.HighestCorner) + " outside the vertex list of " +
             Int2Str(Sizes.Vertices));
    if (Sizes.TextureFaces < Sizes.Faces) Refuse("Mesh faces without texture faces");
    if (Sizes.HighestTextureCorner >= Sizes.TextureVertices)
      Refuse("Texture face corner " + Int2Str(Sizes.HighestTextureCorner) + " outside the texture vertex list of " +
             Int2Str(Sizes.TextureVertices));
    if (Sizes.HighestCorner >= Sizes.Normals) Refuse("Mesh vertices without vertex normals");
    SubMesh = NewObject<tSubMesh>();
    SubMesh->SetGeometryPool(Mender->CreateVertexArray());
  }
  tQObject::DisposeObject(Mender);  // and Mender is nil again
  return SubMesh;
}

void tASELoader::ReadVertexList(tIStream& Stream, tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadVertexList()");
  for (;;) {
    ReadBlockLine(Stream, "a vertex list");
    if (Closes) return;
    Logger->Guard(Has(Textured ? "*MESH_TVERT" : "*MESH_VERTEX"), "Invalid string in ASEFace.MESH.VertexList : ",
                  Line);
    Tokenize(5);
    const int32_t I = IndexToken(Token(2));
    const tVector3 V = {FloatOf(Token(3)), FloatOf(Token(4)), FloatOf(Token(5))};
    if (Textured) {
      Mender->EmitTextureVertex(I, {V.X, 1 - V.Y, V.Z});
      Grow(Sizes.TextureVertices, I);
    } else {
      Mender->EmitVertex(I, V);
      Grow(Sizes.Vertices, I);
    }
  }
}

void tASELoader::ReadFaceList(tIStream& Stream, tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadFaceList()");
  for (;;) {
    ReadBlockLine(Stream, "a face list");
    if (Closes) return;
    Tokenize(8);
    if (Textured && Has("*MESH_TFACE")) {
      const int32_t F = IndexToken(Token(2));
      const int32_t A = IndexToken(Token(3)), B = IndexToken(Token(4)), C = IndexToken(Token(5));
      Mender->EmitTextureFace(F, A, B, C);
      Grow(Sizes.TextureFaces, F);
      Sizes.HighestTextureCorner = std::max({Sizes.HighestTextureCorner, A, B, C});
    } else if (!Textured && Has("*MESH_FACE")) {
      const std::string_view Number = Token(2);  // "7:"
      const int32_t F = IndexToken(Number.substr(0, Number.empty() ? 0 : Number.size() - 1));
      const int32_t A = IndexToken(Token(4)), B = IndexToken(Token(6)), C = IndexToken(Token(8));
      Mender->EmitFace(F, A, B, C);
      Grow(Sizes.Faces, F);
      Sizes.HighestCorner = std::max({Sizes.HighestCorner, A, B, C});
    } else {
      Logger->Fatal("Invalid string in ASEFile.MESH.FaceList : " + Line);
    }
  }
}

void tASELoader::ReadNormals(tIStream& Stream, tVertexArrayMender* Mender) {
  tProcScope Trail("tASELoader.ReadNormals()");
  for (;;) {
    ReadBlockLine(Stream, "a normals list");
    if (Closes) return;
    if (Has("*MESH_VERTEXNORMAL")) {
      Tokenize(5);
      const int32_t I = IndexToken(Token(2));
      Mender->EmitNormal(I, {static_cast<float>(DoubleOf(Token(3))), static_cast<float>(DoubleOf(Token(4))),
                             static_cast<float>(DoubleOf(Token(5)))});
      Grow(Sizes.Normals, I);
    } else {
      SkipASEBlock(Stream, OpensBlock());
    }
  }
}
