#include "L_ASELoader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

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

// The forms exporters write, "-12" and "0.5000", split into sign, digits and
// the count of digits after the point; false for every other form (and for
// more digits than Digits holds), which std::from_chars then reads.
struct tDecimal {
  bool Negative = false;
  uint64_t Digits = 0;
  int32_t Decimals = 0;
};
bool SplitDecimal(std::string_view Token, tDecimal& D) {
  // Locals, not D's fields: the compiler may then keep them in registers.
  const char* P = Token.data();
  const char* const End = P + Token.size();
  const bool Negative = P < End && *P == '-';
  P += Negative;
  const char* const First = P;
  const char* Point = nullptr;
  uint64_t Digits = 0;
  for (; P < End; ++P) {
    const unsigned Digit = static_cast<unsigned char>(*P) - unsigned('0');  // wraps below '0': one test
    if (Digit <= 9)
      Digits = Digits * 10 + Digit;
    else if (*P == '.' && !Point)
      Point = P;
    else
      return false;
  }
  const ptrdiff_t Count = (End - First) - (Point != nullptr);
  D = {Negative, Digits, Point ? static_cast<int32_t>(End - Point - 1) : 0};
  return Count > 0 && Count <= 19 && (!Point || (Point > First && D.Decimals > 0));
}

// A split decimal as T when both its digits and its power of ten are exact
// in T: one correctly rounded division then gives what std::from_chars gives.
template <class T>
bool QuickReal(std::string_view Token, T& Value) {
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr uint64_t ExactDigits = uint64_t(1) << std::numeric_limits<T>::digits;
  constexpr int32_t ExactPowers = std::is_same_v<T, float> ? 10 : 22;
  tDecimal D;
  if (!SplitDecimal(Token, D) || D.Digits > ExactDigits || D.Decimals > ExactPowers) return false;
  Value = static_cast<T>(D.Digits) / static_cast<T>(Powers[D.Decimals]);
  if (D.Negative) Value = -Value;
  return true;
}

// An index or count: at most 9 digits, perhaps after a minus, read here
// (exactly as std::from_chars reads them); every other form is read by it.
int32_t IntOf(std::string_view Token) {
  const bool Negative = !Token.empty() && Token[0] == '-';
  const std::string_view Digits = Token.substr(Negative);
  if (!Digits.empty() && Digits.size() <= 9) {
    int32_t V = 0;
    bool Plain = true;
    for (const char C : Digits) {
      const unsigned Digit = static_cast<unsigned char>(C) - unsigned('0');  // wraps below '0': one test
      if (Digit > 9) {
        Plain = false;
        break;
      }
      V = V * 10 + static_cast<int32_t>(Digit);
    }
    if (Plain) return Negative ? -V : V;
  }
  int32_t V = 0;
  return ReadWhole(Token, V) ? V : Str2Int(Token);
}
float FloatOf(std::string_view Token) {
  float V = 0;
  return QuickReal(Token, V) || ReadWhole(Token, V) ? V : Str2Flt(Token);
}
double DoubleOf(std::string_view Token) {
  double V = 0;
  return QuickReal(Token, V) || ReadWhole(Token, V) ? V : Str2GLD(Token);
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
  const size_t Size = static_cast<size_t>(std::max(Stream.GetSize(), 0));
  const uint8_t* Bytes = Stream.MapStream();
  if (!Bytes && Size > 0) {
    Copy.resize(Size);
    Stream.Seek(0);
    Stream.BlockRead_A(Copy.data(), static_cast<int32_t>(Size));
    Bytes = reinterpret_cast<const uint8_t*>(Copy.data());
  }
  Text = std::string_view(reinterpret_cast<const char*>(Bytes), Bytes ? Size : 0);
  // A UTF-8 byte-order mark is not part of the first line.
  Position = Text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  // Every list entry takes a line of its own, so no index of a list the
  // file holds whole reaches the file's size.
  IndexLimit = static_cast<int32_t>(Size);
  TheMesh->BeginLoad();
  TheMesh->AcceptParameter("CURRENTLOD", "1");
  LoadLOD();
  TheMesh->EndLoad();
  Stream.Seek(static_cast<int32_t>(Position));
  Text = Line = {};
  Copy.clear();
}

void tASELoader::Refuse(const std::string& Reason) { Logger->Fatal(Reason + " in " + TheMesh->GetFileName()); }

void tASELoader::ReadASELine() {
  // Lines as the file streams split them: a line ends at the first CR or LF,
  // CR LF is one line end, and at most MaxStrLength characters are kept.
  Line = {};
  Opens = Closes = false;
  if (AtEnd()) return;
  const char* const Start = Text.data() + Position;
  const size_t Left = Text.size() - Position;
  const void* LineFeed = std::memchr(Start, '\n', Left);
  size_t End = LineFeed ? static_cast<size_t>(static_cast<const char*>(LineFeed) - Start) : Left;
  if (const void* Return = std::memchr(Start, '\r', End)) End = static_cast<size_t>(static_cast<const char*>(Return) - Start);
  Line = std::string_view(Start, std::min(End, MaxStrLength));
  Position += End;
  if (!AtEnd() && Text[Position++] == '\r' && !AtEnd() && Text[Position] == '\n') ++Position;
  Opens = Line.find('{') != std::string_view::npos;
  Closes = Line.find('}') != std::string_view::npos;
  if (Line.find('"') == std::string_view::npos) return;
  // Most lines hold no quotes; a line that does is walked for the braces outside them.
  Opens = Closes = false;
  bool Quoted = false;
  for (const char C : Line) {
    if (C == '"') Quoted = !Quoted;
    Opens |= !Quoted && C == '{';
    Closes |= !Quoted && C == '}';
  }
}

void tASELoader::ReadBlockLine(const char* Block) {
  if (AtEnd()) Refuse(std::string("The file ends inside ") + Block);
  ReadASELine();
}

void tASELoader::Tokenize(int32_t Count) {
  // Counted in a local: the compiler must otherwise reread the field after every character.
  int32_t Found = 0;
  const char* P = Line.data();
  const char* const End = P + Line.size();
  while (Found < Count) {
    while (P < End && (*P == ' ' || *P == '\t')) ++P;
    if (P == End) break;
    const char* Q = P;
    if (*P == '"') {
      ++P;
      Q = P;
      while (Q < End && *Q != '"') ++Q;
      Tokens[Found++] = std::string_view(P, static_cast<size_t>(Q - P));
      P = Q < End ? Q + 1 : End;
    } else {
      // Printable characters end no token: one test each, and the rare others two more.
      while (Q < End && (static_cast<unsigned char>(*Q) > ' ' || (*Q != ' ' && *Q != '\t'))) ++Q;
      Tokens[Found++] = std::string_view(P, static_cast<size_t>(Q - P));
      P = Q;
    }
  }
  TokenCount = Found;
}

int32_t tASELoader::IntToken(int32_t N) const { return IntOf(Token(N)); }

int32_t tASELoader::IndexToken(std::string_view Text) {
  const int32_t Index = IntOf(Text);
  if (Index < 0 || Index >= IndexLimit) Refuse("Index " + Int2Str(Index) + " outside its list (" + std::string(Line) + ")");
  return Index;
}

void tASELoader::LoadLOD() {
  tProcScope Trail("tASELoader.LoadLOD()");
  ReadASELine();
  Logger->Guard(Has("*3DSMAX_ASCIIEXPORT"), "Not an *.ASE file !");
  SubMeshesAdded = 0;
  while (!AtEnd()) {
    ReadASELine();
    if (Has("*GEOMOBJECT") || Has("*GROUP"))
      ReadGeomObject();
    else if (Has("*MATERIAL_LIST"))
      ReadMaterialList();
    else
      SkipASEBlock(OpensBlock());
  }
  // A file of other objects only (cameras, lights, animation) has nothing to draw.
  if (SubMeshesAdded == 0) Refuse("No geometry to draw");
}

void tASELoader::SkipASEBlock(bool Complex) {
  if (!Complex) return;
  tProcScope Trail("tASELoader.SkipASEBlock()");
  int32_t Depth = 1;
  while (Depth > 0) {
    Logger->Guard(!AtEnd(), "Invalid complex block in SkipBlock()");
    ReadASELine();
    if (Opens) ++Depth;
    if (Closes) --Depth;
  }
}

void tASELoader::ReadMaterialList() {
  ReadBlockLine("the material list");
  Logger->Guard(Has("*MATERIAL_COUNT"), "Invalid material list !");
  Tokenize(2);
  MaterialsCount = IntToken(2);
  for (int32_t I = 0; I < MaterialsCount; ++I) ReadMaterial(I);
  ReadBlockLine("the material list");
  Logger->Guard(Closes, "} expected at the end of the material list !");
}

void tASELoader::ReadMaterial(int32_t Index) {
  Logger->Guard(Index < MaxMaterialCount, "MaterialIndex > MAX_MATERIAL_COUNT");
  ReadBlockLine("the material list");
  Logger->Guard(Has("*MATERIAL"), "Invalid MATERIAL block in ASE !");
  Tokenize(2);
  Logger->Guard(IntToken(2) == Index, "Strange : Material_Index <> real index !");
  for (;;) {
    ReadBlockLine("a material");
    if (Has("*MATERIAL_NAME")) break;
    SkipASEBlock(OpensBlock());
  }
  Tokenize(2);
  Material[Index] = std::string(Token(2));
  MaterialDefined[Index] = true;
  SkipASEBlock(true);
}

void tASELoader::ReadGeomObject() {
  tProcScope Trail("tASELoader.ReadGeomObject()");
  int32_t MaterialRef = -1;
  const size_t This = OpenObjects.size();
  OpenObjects.push_back(nullptr);
  for (;;) {
    ReadBlockLine("an object");
    if (Closes) break;
    if (Has("*MATERIAL_REF")) {
      Tokenize(2);
      MaterialRef = IntToken(2);
    } else if (Has("*GEOMOBJECT") || Has("*GROUP")) {
      ReadGeomObject();
    } else if (Has("*MESH")) {
      // Of several mesh blocks the last with faces is kept (an animation block has none).
      if (tSubMesh* Read = ReadMesh()) {
        if (OpenObjects[This]) tQObject::DisposeObject(OpenObjects[This]);
        OpenObjects[This] = Read;
      }
    } else {
      SkipASEBlock(OpensBlock());
    }
  }
  if (!OpenObjects[This]) {
    OpenObjects.pop_back();
    return;
  }
  if (MaterialRef < 0 || MaterialRef >= MaxMaterialCount)
    Logger->Fatal("Material index is invalid in ReadMesh() : " + Int2Str(MaterialRef));
  if (!MaterialDefined[MaterialRef]) Refuse("Material " + Int2Str(MaterialRef) + " is not defined by the material list");
  // A material's name is the surface shader file the sub-mesh is drawn with.
  const std::string Shader = UpCaseStr(Material[MaterialRef]);
  if (Shader.size() < 7 || Shader.compare(Shader.size() - 7, 7, ".SHADER") != 0)
    Refuse("Material " + Int2Str(MaterialRef) + " names no shader file (*MATERIAL_NAME \"" + Material[MaterialRef] + "\")");
  tSubMesh* SubMesh = OpenObjects[This];
  SubMesh->LocalShader = static_cast<tShaderResource*>(Resources->LoadShader(Material[MaterialRef]));
  OpenObjects.pop_back();
  TheMesh->AddSubMesh(SubMesh);
  ++SubMeshesAdded;
}

tSubMesh* tASELoader::ReadMesh() {
  tProcScope Trail("tASELoader.ReadMesh()");
  Mender = Engine->Renderer->GeometryServer->CreateVAMender();
  Sizes = {};
  for (;;) {
    ReadBlockLine("a mesh");
    if (Closes) break;
    if (Has("*MESH_NORMALS"))
      ReadNormals(Mender);
    else if (Has("*MESH_TFACELIST"))
      ReadFaceList(Mender, true);
    else if (Has("*MESH_FACE_LIST"))
      ReadFaceList(Mender, false);
    else if (Has("*MESH_TVERTLIST"))
      ReadVertexList(Mender, true);
    else if (Has("*MESH_VERTEX_LIST"))
      ReadVertexList(Mender, false);
    else
      SkipASEBlock(OpensBlock());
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

void tASELoader::ReadVertexList(tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadVertexList()");
  for (;;) {
    ReadBlockLine("a vertex list");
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

void tASELoader::ReadFaceList(tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadFaceList()");
  for (;;) {
    ReadBlockLine("a face list");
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
      Logger->Fatal("Invalid string in ASEFile.MESH.FaceList : " + std::string(Line));
    }
  }
}

void tASELoader::ReadNormals(tVertexArrayMender* Mender) {
  tProcScope Trail("tASELoader.ReadNormals()");
  for (;;) {
    ReadBlockLine("a normals list");
    if (Closes) return;
    if (Has("*MESH_VERTEXNORMAL")) {
      Tokenize(5);
      const int32_t I = IndexToken(Token(2));
      Mender->EmitNormal(I, {static_cast<float>(DoubleOf(Token(3))), static_cast<float>(DoubleOf(Token(4))),
                             static_cast<float>(DoubleOf(Token(5)))});
      Grow(Sizes.Normals, I);
    } else {
      SkipASEBlock(OpensBlock());
    }
  }
}
