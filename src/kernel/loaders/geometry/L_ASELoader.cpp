#include "L_ASELoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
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

// Of a file IsUTF16Text takes for UTF-16: whether it reads as UTF-16
// characters (a byte-order mark, or in its first bytes a zero beside every
// other byte, on the same side each time), not as some other binary file.
bool ReadsAsUTF16(std::string_view Text) {
  if (Text.starts_with("\xFF\xFE") || Text.starts_with("\xFE\xFF")) return true;
  const size_t Pairs = std::min<size_t>(Text.size() / 2, 32);
  bool Little = true, Big = true;
  for (size_t I = 0; I < Pairs; ++I) {
    const char A = Text[2 * I], B = Text[2 * I + 1];
    Little = Little && A != 0 && B == 0;
    Big = Big && A == 0 && B != 0;
  }
  return Little || Big;
}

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
// (exactly as std::from_chars reads them); every other form is read by it,
// or as Str2Int reads it ("+5"). False for a token that is not a whole number.
bool IntOf(std::string_view Token, int32_t& Value) {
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
    if (Plain) {
      Value = Negative ? -V : V;
      return true;
    }
  }
  if (ReadWhole(Token, Value)) return true;
  if (!IsCorrectInt(Token)) return false;
  Value = Str2Int(Token);
  return true;
}

// A real number that std::from_chars could not read into T: one with a
// "+", which the engine's reader takes, or one beyond T's range. Too small
// for T, it reads as T rounds it (to 0); too large, as an infinity, which
// the caller refuses. False for a token that is not a number.
template <class T>
__attribute__((noinline, cold)) bool OtherRealOf(std::string_view Token, T& Value) {
  const bool Negative = !Token.empty() && Token[0] == '-';
  const std::string_view Unsigned = Token.substr(!Token.empty() && (Negative || Token[0] == '+'));
  if (Unsigned.empty() || Unsigned[0] == '+' || Unsigned[0] == '-') return false;
  const char* End = Unsigned.data() + Unsigned.size();
  double Wide = 0;
  const std::from_chars_result R = std::from_chars(Unsigned.data(), End, Wide);
  if (R.ptr != End) return false;
  if (R.ec == std::errc()) {
    Value = std::fabs(Wide) > std::numeric_limits<T>::max() ? std::numeric_limits<T>::infinity() : static_cast<T>(Wide);
  } else if (R.ec == std::errc::result_out_of_range) {
    // Beyond a double too: small when its exponent is negative, or without one when it starts with no digit but 0.
    const size_t Exponent = Unsigned.find_first_of("eE");
    const bool Small = Exponent == std::string_view::npos
                           ? Unsigned[0] == '0' || Unsigned[0] == '.'
                           : Exponent + 1 < Unsigned.size() && Unsigned[Exponent + 1] == '-';
    Value = Small ? T(0) : std::numeric_limits<T>::infinity();
  } else {
    return false;
  }
  if (Negative) Value = -Value;
  return true;
}

// Positions and texture coordinates are read as floats, normals as doubles.
template <class T>
bool RealOf(std::string_view Token, T& Value) {
  return QuickReal(Token, Value) || ReadWhole(Token, Value) || OtherRealOf(Token, Value);
}

// A line of the file as a message shows it: a line is read whole, however long.
std::string Shown(std::string_view Line) {
  return Line.size() > MaxStrLength ? std::string(Line.substr(0, MaxStrLength)) + "..." : std::string(Line);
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

void tASELoader::Refuse(const std::string& Reason) { Logger->Fatal(Reason + " in " + TheMesh->GetWrittenName()); }

void tASELoader::RefuseLine(const std::string& Reason) { RefuseAt(Reason, LineNumber); }

void tASELoader::RefuseAt(const std::string& Reason, int32_t At) {
  Logger->Fatal(Reason + " in " + TheMesh->GetWrittenName() + ", line " + Int2Str(At));
}

void tASELoader::ReadASELine() {
  // Lines as the file streams split them: a line ends at the first CR or LF,
  // and CR LF is one line end. A line is kept whole: cut, a vertex line
  // padded with blanks would lose its numbers.
  Line = {};
  Opens = Closes = false;
  if (AtEnd()) return;
  ++LineNumber;
  const char* const Start = Text.data() + Position;
  const size_t Left = Text.size() - Position;
  const void* LineFeed = std::memchr(Start, '\n', Left);
  size_t End = LineFeed ? static_cast<size_t>(static_cast<const char*>(LineFeed) - Start) : Left;
  if (const void* Return = std::memchr(Start, '\r', End)) End = static_cast<size_t>(static_cast<const char*>(Return) - Start);
  Line = std::string_view(Start, End);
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

std::string_view tASELoader::Field(int32_t N, const char* Name) {
  if (N > TokenCount) RefuseLine(std::string(Name) + " is missing (" + Shown(Line) + ")");
  return Tokens[N - 1];
}

int32_t tASELoader::WholeNumber(std::string_view Text, const char* Name) {
  int32_t Value = 0;
  if (!IntOf(Text, Value))
    RefuseLine(std::string(Name) + " " + std::string(Text) + " is not a whole number (" + Shown(Line) + ")");
  return Value;
}

int32_t tASELoader::IndexOf(std::string_view Text, const char* Name) {
  const int32_t Index = WholeNumber(Text, Name);
  if (Index < 0 || Index >= IndexLimit)
    RefuseLine("Index " + Int2Str(Index) + " outside its list (" + Shown(Line) + ")");
  return Index;
}

int32_t tASELoader::EntryIndex(std::string_view Text, const char* Entry, int32_t Announced) {
  const int32_t Index = IndexOf(Text, Entry);
  if (Announced >= 0 && Index >= Announced)
    RefuseLine(std::string(Entry) + " " + Int2Str(Index) + " is past the count of " + Int2Str(Announced) +
               " its mesh announces (" + Shown(Line) + ")");
  return Index;
}

template <class T>
float tASELoader::Coordinate(int32_t N, const char* Entry, int32_t Index, float Bound) {
  if (N > TokenCount) RefuseCoordinate(N, Entry, Index, "");
  T Value = 0;
  if (!RealOf(Tokens[N - 1], Value)) RefuseCoordinate(N, Entry, Index, ", not a number");
  // One NaN or infinity makes the whole sub-mesh vanish from the picture.
  const float Single = static_cast<float>(Value);
  if (!std::isfinite(Single)) RefuseCoordinate(N, Entry, Index, ", not a finite number");
  if (std::fabs(Single) > Bound)
    RefuseCoordinate(N, Entry, Index,
                     ", larger than " + std::string(MaxPositionText) +
                         " (the bound within which a mesh's centre and bounds stay finite)");
  return Single;
}

void tASELoader::RefuseCoordinate(int32_t N, const char* Entry, int32_t Index, const std::string& Why) {
  static constexpr const char* Ordinals[] = {"first", "second", "third"};
  const std::string Named = std::string(Entry) + " " + Int2Str(Index);
  if (Why.empty()) RefuseLine(Named + " lacks its " + Ordinals[N - 3] + " coordinate (" + Shown(Line) + ")");
  RefuseLine(Named + " has the coordinate " + std::string(Tokens[N - 1]) + Why);
}

void tASELoader::ReadAnnounced(int32_t& Announced) {
  Tokenize(2);
  Announced = WholeNumber(Field(2, "Announced count"), "Announced count");
}

void tASELoader::LoadLOD() {
  tProcScope Trail("tASELoader.LoadLOD()");
  if (IsUTF16Text(reinterpret_cast<const uint8_t*>(Text.data()), static_cast<int64_t>(Text.size())))
    Logger->Fatal("Not an *.ASE file ! " + TheMesh->GetWrittenName() +
                  (ReadsAsUTF16(Text) ? " is UTF-16 text: save it as ASCII or UTF-8"
                                      : " is not text: its first bytes hold zero bytes, as a binary file's do"));
  ReadASELine();
  if (!Has("*3DSMAX_ASCIIEXPORT"))
    Logger->Fatal("Not an *.ASE file ! The first line of " + TheMesh->GetWrittenName() + " holds no *3DSMAX_ASCIIEXPORT");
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
  if (!Has("*MATERIAL_COUNT"))
    RefuseLine("Invalid material list ! It opens with *MATERIAL_COUNT, not (" + Shown(Line) + ")");
  Tokenize(2);
  MaterialsCount = WholeNumber(Field(2, "Material count"), "Material count");
  for (int32_t I = 0; I < MaterialsCount; ++I) ReadMaterial(I);
  ReadBlockLine("the material list");
  if (!Closes)
    RefuseLine("} expected at the end of the material list ! Its *MATERIAL_COUNT is " + Int2Str(MaterialsCount) +
               ", and after those materials it holds (" + Shown(Line) + ")");
}

void tASELoader::ReadMaterial(int32_t Index) {
  if (Index >= MaxMaterialCount)
    RefuseLine("MaterialIndex > MAX_MATERIAL_COUNT: material " + Int2Str(Index) + " of the " + Int2Str(MaterialsCount) +
               " of *MATERIAL_COUNT, past the " + Int2Str(MaxMaterialCount) + " a mesh holds");
  ReadBlockLine("the material list");
  if (!Has("*MATERIAL"))
    RefuseLine("Invalid MATERIAL block in ASE ! Material " + Int2Str(Index) + " of the " + Int2Str(MaterialsCount) +
               " of *MATERIAL_COUNT is missing: found (" + Shown(Line) + ")");
  Tokenize(2);
  if (WholeNumber(Field(2, "Material index"), "Material index") != Index)
    RefuseLine("Strange : Material_Index <> real index ! Material " + Int2Str(Index) + " is numbered (" + Shown(Line) +
               ")");
  for (;;) {
    ReadBlockLine("a material");
    if (Has("*MATERIAL_NAME")) break;
    SkipASEBlock(OpensBlock());
  }
  Tokenize(2);
  // The name is a shader's file name, which holds at most MaxStrLength characters.
  const std::string_view Name = Field(2, "Material name");
  if (Name.size() > MaxStrLength)
    RefuseLine("Material " + Int2Str(Index) + " has a name of " + Int2Str(int32_t(Name.size())) +
               " characters: a shader's file name holds at most " + Int2Str(int32_t(MaxStrLength)));
  Material[Index] = std::string(Name);
  MaterialDefined[Index] = true;
  SkipASEBlock(true);
}

void tASELoader::ReadGeomObject() {
  // Exporters nest scenes in groups: the objects nested in the outermost one
  // take no call-trail level of their own, which would soon run out.
  std::optional<tProcScope> Trail;
  if (OpenObjects.empty()) Trail.emplace("tASELoader.ReadGeomObject()");
  if (OpenObjects.size() >= MaxNesting)
    RefuseLine("An object nested " + Int2Str(int32_t(OpenObjects.size()) + 1) +
               " deep in groups and objects, more than the " + Int2Str(int32_t(MaxNesting)) + " the loader reads");
  int32_t MaterialRef = -1;
  int32_t RefLine = 0;
  bool Referred = false;
  std::string Name;
  const size_t This = OpenObjects.size();
  OpenObjects.push_back(nullptr);
  for (;;) {
    ReadBlockLine("an object");
    if (Closes) break;
    if (Has("*MATERIAL_REF")) {
      Tokenize(2);
      MaterialRef = WholeNumber(Field(2, "Material reference"), "Material reference");
      RefLine = LineNumber;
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
  SubMesh->LocalShader = ObjectShader(MaterialRef, RefLine, Referred, Name);
  OpenObjects.pop_back();
  TheMesh->AddSubMesh(SubMesh);
  ++SubMeshesAdded;
}

tShaderResource* tASELoader::ObjectShader(int32_t MaterialRef, int32_t RefLine, bool Referred,
                                          const std::string& Object) {
  // Exports of objects without materials give no reference at all: they are
  // drawn in the default material, lit grey (the empty shader, with no light
  // and no texture, would draw them black).
  if (!Referred) return static_cast<tShaderResource*>(Resources->LoadShader("shaders\\default_material.shader"));
  const std::string Named = " (object \"" + Object + "\")";
  if (MaterialRef < 0 || MaterialRef >= MaxMaterialCount)
    RefuseAt("Material index is invalid in ReadMesh() : " + Int2Str(MaterialRef) + Named, RefLine);
  if (!MaterialDefined[MaterialRef])
    RefuseAt("Material " + Int2Str(MaterialRef) + Named + " is not defined by the material list", RefLine);
  // Other tools name materials after their own shaders or paths ("models/mapobjects/tree").
  const std::string& Shader = Material[MaterialRef];
  const tDirectoryEntry* File = FileSystem->GetDirectoryEntry(Shader);
  if (Shader.empty() || !File || File->IsDirectory())
    Logger->Fatal("Material " + Int2Str(MaterialRef) + " \"" + Shader + "\" of object \"" + Object + "\" in " +
                  TheMesh->GetWrittenName() + " names no shader file: there is no surface shader file " +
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
  // ever looks up what was given: what it was not given reads as zero. Each
  // refusal names the line of the face that needs what is missing; a face
  // missing from the face list, the line of the next face given.
  const tMeshLists& L = Lists;
  for (int32_t F = 0; F < static_cast<int32_t>(L.Faces.Given.size()); ++F) {
    if (!L.Faces.Has(F)) {
      // The list's last entry is always given: the list grows to hold it.
      int32_t Next = F + 1;
      while (!L.Faces.Has(Next)) ++Next;
      RefuseAt("Face " + Int2Str(F) + " is missing from the face list", L.Faces.Given[Next]);
    }
    if (!L.TextureFaces.Has(F))
      RefuseAt("Mesh faces without texture faces: face " + Int2Str(F) + " has none", L.Faces.Given[F]);
  }
  for (int32_t V = 0; V < static_cast<int32_t>(L.Corners.Given.size()); ++V)
    if (L.Corners.Has(V) && !L.Vertices.Has(V))
      RefuseAt("Face corner " + Int2Str(V) + " is missing from the vertex list of " +
                   Int2Str(static_cast<int32_t>(L.Vertices.Given.size())),
               L.Corners.Given[V]);
  for (int32_t V = 0; V < static_cast<int32_t>(L.TextureCorners.Given.size()); ++V)
    if (L.TextureCorners.Has(V) && !L.TextureVertices.Has(V))
      RefuseAt("Texture face corner " + Int2Str(V) + " is missing from the texture vertex list of " +
                   Int2Str(static_cast<int32_t>(L.TextureVertices.Given.size())),
               L.TextureCorners.Given[V]);
  for (int32_t V = 0; V < static_cast<int32_t>(L.Corners.Given.size()); ++V)
    if (L.Corners.Has(V) && !L.Normals.Has(V))
      RefuseAt("Mesh vertices without vertex normals: vertex " + Int2Str(V) + " has none", L.Corners.Given[V]);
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
    const int32_t I = EntryIndex(Field(2, Entry), Entry, List.Announced);
    // Texture coordinates are neither centred nor bounded.
    const float Bound = Textured ? std::numeric_limits<float>::infinity() : MaxPosition;
    const tVector3 V = {Coordinate<float>(3, Entry, I, Bound), Coordinate<float>(4, Entry, I, Bound),
                        Coordinate<float>(5, Entry, I, Bound)};
    if (Textured)
      Mender->EmitTextureVertex(I, {V.X, 1 - V.Y, V.Z});
    else
      Mender->EmitVertex(I, V);
    List.Add(I, LineNumber);
  }
}

void tASELoader::ReadFaceList(tVertexArrayMender* Mender, bool Textured) {
  tProcScope Trail("tASELoader.ReadFaceList()");
  for (;;) {
    ReadBlockLine("a face list");
    if (Closes) return;
    Tokenize(8);
    if (Textured && Has("*MESH_TFACE")) {
      const int32_t F = EntryIndex(Field(2, "Texture face"), "Texture face", Lists.TextureFaces.Announced);
      const int32_t A = IndexOf(Field(3, "Texture face corner 1"), "Texture face corner 1");
      const int32_t B = IndexOf(Field(4, "Texture face corner 2"), "Texture face corner 2");
      const int32_t C = IndexOf(Field(5, "Texture face corner 3"), "Texture face corner 3");
      Mender->EmitTextureFace(F, A, B, C);
      Lists.TextureFaces.Add(F, LineNumber);
      for (const int32_t Corner : {A, B, C}) Lists.TextureCorners.Add(Corner, LineNumber);
    } else if (!Textured && Has("*MESH_FACE")) {
      // "7:", or "7" where the exporter puts no colon after the number.
      std::string_view Number = Field(2, "Face");
      if (!Number.empty() && Number.back() == ':') Number.remove_suffix(1);
      const int32_t F = EntryIndex(Number, "Face", Lists.Faces.Announced);
      const int32_t A = IndexOf(Field(4, "Face corner A"), "Face corner A");
      const int32_t B = IndexOf(Field(6, "Face corner B"), "Face corner B");
      const int32_t C = IndexOf(Field(8, "Face corner C"), "Face corner C");
      Mender->EmitFace(F, A, B, C);
      Lists.Faces.Add(F, LineNumber);
      for (const int32_t Corner : {A, B, C}) Lists.Corners.Add(Corner, LineNumber);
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
      const int32_t I = EntryIndex(Field(2, "Vertex normal"), "Vertex normal", Lists.Vertices.Announced);
      // Normals are read in double precision and kept as floats, neither centred nor bounded.
      constexpr float Unbounded = std::numeric_limits<float>::infinity();
      Mender->EmitNormal(I, {Coordinate<double>(3, "Vertex normal", I, Unbounded),
                             Coordinate<double>(4, "Vertex normal", I, Unbounded),
                             Coordinate<double>(5, "Vertex normal", I, Unbounded)});
      Lists.Normals.Add(I, LineNumber);
    } else {
      SkipASEBlock(OpensBlock());
    }
  }
}
