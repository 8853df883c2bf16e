#include "L_ASELoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Globals.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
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

int32_t tASELoader::EntryIndex(std::string_view Text, const char* Entry, int32_t Announced) {
  const int32_t Index = IndexToken(Text);
  if (Announced >= 0 && Index >= Announced)
    Refuse(std::string(Entry) + " " + Int2Str(Index) + " is past the count of " + Int2Str(Announced) +
           " its mesh announces (" + std::string(Line) + ")");
  return Index;
}

float tASELoader::Coordinate(int32_t N, const char* Entry, int32_t Index, double Value) {
  // One NaN or infinity makes the whole sub-mesh vanish from the picture.
  if (!std::isfinite(static_cast<float>(Value)))
    Refuse(std::string(Entry) + " " + Int2Str(Index) + " has the coordinate " + std::string(Token(N)) +
           ", not a finite number");
  return static_cast<float>(Value);
}

void tASELoader::ReadAnnounced(int32_t& Announced) {
  Tokenize(2);
  Announced = IntToken(2);
}

void tASELoader::LoadLOD() {
  tProcScope Trail("tASELoader.LoadLOD()");
  // UTF-16 text has a zero byte beside every ASCII character; a byte-order mark may come first.
  const std::string_view Start = Text.substr(0, 2);
  if (Start == "\xFF\xFE" || Start == "\xFE\xFF" || (Start.size() == 2 && (Start[0] == 0 || Start[1] == 0)))
    Logger->Fatal("Not an *.ASE file ! " + TheMesh->GetFileName() + " is UTF-16 text: save it as ASCII or UTF-8");
  ReadASELine();
  if (!Has("*3DSMAX_ASCIIEXPORT"))
    Logger->Fatal("Not an *.ASE file ! The first line of " + TheMesh->GetFileName() + " holds no *3DSMAX_ASCIIEXPORT");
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
  bool Referred = false;
  std::string Name;
  const size_t This = OpenObjects.size();
  OpenObjects.push_back(nullptr);
  for (;;) {
    ReadBlockLine("an object");
    if (Closes) break;
    if (Has("*MATERIAL_REF")) {
      Tokenize(2);
      MaterialRef = IntToken(2);
      Referred = true;
    } else if (Has("*GEOMOBJECT") || Has("*GROUP")) {
      ReadGeomObject();
    } else if (Has("*MESH")) {
      // Of several mesh blocks the last with faces is kept (an animation block has none).
      if (tSubMesh* Read = ReadMesh()) {
        if (OpenObjects[This]) tQObject::DisposeObject(OpenObjects[This]);
        OpenObjects[This] = Read;
      }
    } else if (Has("*NODE_NAME")) {
      Tokenize(2);
      Name = std::string(Token(2));
    } else {
      SkipASEBlock(OpensBlock());
    }
  }
  if (!OpenObjects[This]) {
    OpenObjects.pop_back();
    return;
  }
  tSubMesh* SubMesh = OpenObjects[This];
  SubMesh->LocalShader = ObjectShader(MaterialRef, Referred, Name);
  OpenObjects.pop_back();
  TheMesh->AddSubMesh(SubMesh);
  ++SubMeshesAdded;
}

tShaderResource* tASELoader::ObjectShader(int32_t MaterialRef, bool Referred, const std::string& Object) {
  // Exports of objects without materials give no reference at all: they are
  // drawn in the default material, lit grey (the empty shader, with no light
  // and no texture, would draw them black).
  if (!Referred) return static_cast<tShaderResource*>(Resources->LoadShader("shaders\\default_material.shader"));
  const std::string Named = " (object \"" + Object + "\")";
  if (MaterialRef < 0 || MaterialRef >= MaxMaterialCount)
    Refuse("Material index is invalid in ReadMesh() : " + Int2Str(MaterialRef) + Named);
  if (!MaterialDefined[MaterialRef])
    Refuse("Material " + Int2Str(MaterialRef) + Named + " is not defined by the material list");
  // Other tools name materials after their own shaders or paths ("models/mapobjects/tree").
  const std::string& Shader = Material[MaterialRef];
  const tDirectoryEntry* File = FileSystem->GetDirectoryEntry(Shader);
  if (Shader.empty() || !File || File->IsDirectory())
    Logger->Fatal("Material " + Int2Str(MaterialRef) + " \"" + Shader + "\" of object \"" + Object + "\" in " +
                  TheMesh->GetFileName() + " names no shader file: there is no surface shader file " +
                  UpCaseStr(Shader) + " (a material's name is its shader's file name, such as shaders\\box.shader)");
  tProcScope Trail("tASELoader.LoadShader(" + Shader + ")");
  return static_cast<tShaderResource*>(Resources->LoadShader(Shader));
}

tSubMesh* tASELoader::ReadMesh() {
  tProcScope Trail("tASELoader.ReadMesh()");
  Mender = Engine->Renderer->GeometryServer->CreateVAMender();
  Lists = {};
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
    else if (Has("*MESH_NUMVERTEX"))
      ReadAnnounced(Lists.Vertices.Announced);
    else if (Has("*MESH_NUMTVERTEX"))
      ReadAnnounced(Lists.TextureVertices.Announced);
    else if (Has("*MESH_NUMFACES"))
      ReadAnnounced(Lists.Faces.Announced);
    else if (Has("*MESH_NUMTVFACES"))
      ReadAnnounced(Lists.TextureFaces.Announced);
    else
      SkipASEBlock(OpensBlock());
  }
  tSubMesh* SubMesh = nullptr;
  if (!Lists.Faces.Given.empty()) {
    CheckMeshLists();
    SubMesh = NewObject<tSubMesh>();
    SubMesh->SetGeometryPool(Mender->CreateVertexArray());
  }
  tQObject::DisposeObject(Mender);  // and Mender is nil again
  return SubMesh;
}

void tASELoader::CheckMeshLists() {
  // Checked here, whatever order the lists came in, so that the mender only
  // ever looks up what was given: what it was not given reads as zero.
  const tMeshLists& L = Lists;
  for (int32_t F = 0; F < static_cast<int32_t>(L.Faces.Given.size()); ++F) {
    if (!L.Faces.Has(F)) Refuse("Face " + Int2Str(F) + " is missing from the face list");
    if (!L.TextureFaces.Has(F)) Refuse("Mesh faces without texture faces: face " + Int2Str(F) + " has none");
  }
  for (int32_t V = 0; V < static_cast<int32_t>(L.Corners.Given.size()); ++V)
    if (L.Corners.Has(V) && !L.Vertices.Has(V))
      Refuse("Face corner " + Int2Str(V) + " is missing from the vertex list of " +
             Int2Str(static_cast<int32_t>(L.Vertices.Given.size())));
  for (int32_t V = 0; V < static_cast<int32_t>(L.TextureCorners.Given.size()); ++V)
    if (L.TextureCorners.Has(V) && !L.TextureVertices.Has(V))
      Refuse("Texture face corner " + Int2Str(V) + " is missing from the texture vertex list of " +
             Int2Str(static_cast<int32_t>(L.TextureVertices.Given.size())));
  for (int32_t V = 0; V < static_cast<int32_t>(L.Corners.Given.size()); ++V)
    if (L.Corners.Has(V) && !L.Normals.Has(V))
      Refuse("Mesh vertices without vertex normals: vertex " + Int2Str(V) + " has none");
}

void tASELoader::ReadVertexList(tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadVertexList()");
  const char* Entry = Textured ? "Texture vertex" : "Vertex";
  tMeshList& List = Textured ? Lists.TextureVertices : Lists.Vertices;
  for (;;) {
    ReadBlockLine("a vertex list");
    if (Closes) return;
    Logger->Guard(Has(Textured ? "*MESH_TVERT" : "*MESH_VERTEX"), "Invalid string in ASEFace.MESH.VertexList : ",
                  Line);
    Tokenize(5);
    const int32_t I = EntryIndex(Token(2), Entry, List.Announced);
    const tVector3 V = {Coordinate(3, Entry, I, FloatOf(Token(3))), Coordinate(4, Entry, I, FloatOf(Token(4))),
                        Coordinate(5, Entry, I, FloatOf(Token(5)))};
    if (Textured)
      Mender->EmitTextureVertex(I, {V.X, 1 - V.Y, V.Z});
    else
      Mender->EmitVertex(I, V);
    List.Add(I);
  }
}

void tASELoader::ReadFaceList(tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadFaceList()");
  for (;;) {
    ReadBlockLine("a face list");
    if (Closes) return;
    Tokenize(8);
    if (Textured && Has("*MESH_TFACE")) {
      const int32_t F = EntryIndex(Token(2), "Texture face", Lists.TextureFaces.Announced);
      const int32_t A = IndexToken(Token(3)), B = IndexToken(Token(4)), C = IndexToken(Token(5));
      Mender->EmitTextureFace(F, A, B, C);
      Lists.TextureFaces.Add(F);
      for (const int32_t Corner : {A, B, C}) Lists.TextureCorners.Add(Corner);
    } else if (!Textured && Has("*MESH_FACE")) {
      // "7:", or "7" where the exporter puts no colon after the number.
      std::string_view Number = Token(2);
      if (!Number.empty() && Number.back() == ':') Number.remove_suffix(1);
      const int32_t F = EntryIndex(Number, "Face", Lists.Faces.Announced);
      const int32_t A = IndexToken(Token(4)), B = IndexToken(Token(6)), C = IndexToken(Token(8));
      Mender->EmitFace(F, A, B, C);
      Lists.Faces.Add(F);
      for (const int32_t Corner : {A, B, C}) Lists.Corners.Add(Corner);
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
      // A normal belongs to a vertex: its index is the vertex's.
      const int32_t I = EntryIndex(Token(2), "Vertex normal", Lists.Vertices.Announced);
      Mender->EmitNormal(I, {Coordinate(3, "Vertex normal", I, DoubleOf(Token(3))),
                             Coordinate(4, "Vertex normal", I, DoubleOf(Token(4))),
                             Coordinate(5, "Vertex normal", I, DoubleOf(Token(5)))});
      Lists.Normals.Add(I);
    } else {
      SkipASEBlock(OpensBlock());
    }
  }
}
