// tASELoader reads meshes from ASE files (".ASE"), the line-oriented ASCII
// scene export of modelling tools, into level 1 of a mesh resource. It reads
// the material list (a material's name is the file name of the surface
// shader its objects are drawn with) and, of every geometry object, the
// mesh: positions, texture vertices, faces, texture faces and vertex
// normals, unwelded by the geometry server's mender into one sub-mesh.
// Everything else in the file is skipped block by block. Keywords are found
// anywhere in a line; a line opens a block with "{" and closes one with "}",
// outside double quotes (a name may hold braces).
//
// An object without a material reference is drawn with the engine's empty
// shader ("shaders\empty.shader"). A file the loader cannot read whole ends
// the program with a message that names the file (and the line, where one
// is at fault): a file that ends inside a block, UTF-16 text, a line that
// lacks a field, text where a number is required, an index outside its list
// or past the count its *MESH_NUM... line announced, a coordinate that is
// not a finite number or a position beyond MaxPosition, objects nested
// deeper than MaxNesting, a material the list does not define or that names
// no shader file, a mesh whose faces use vertices, texture vertices or
// normals its lists do not give, a file without any geometry. Lines are
// read whole, however long.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "O_Mesh.h"

class tShaderResource;
class tVertexArrayMender;

class tASELoader : public tMeshLoader {
  Q_CLASS(tASELoader, tMeshLoader)
public:
  static constexpr int32_t MaxMaterialCount = 100;
  // How deep objects nest in groups and in each other.
  static constexpr size_t MaxNesting = 100;

  void Init() override;
  // Disposes what a load that did not finish had made and not handed over.
  void Done() override;
  void Load(tIStream& Stream, tResource* Resource) override;

  // The steps of reading the file's text, each from the line after its opening line.
  void LoadLOD();
  // Skips the rest of a block when Complex (the line read last opened one).
  void SkipASEBlock(bool Complex);
  void ReadMaterialList();
  void ReadMaterial(int32_t Index);
  void ReadGeomObject();
  // The sub-mesh of a mesh block, which the caller owns; nil for a block without faces.
  tSubMesh* ReadMesh();
  void ReadVertexList(tVertexArrayMender* Mender, bool Textured);
  void ReadFaceList(tVertexArrayMender* Mender, bool Textured);
  void ReadNormals(tVertexArrayMender* Mender);

  int32_t MaterialsCount = 0;
  std::string Material[MaxMaterialCount];
  bool MaterialDefined[MaxMaterialCount] = {};
  tMeshResource* TheMesh = nullptr;  // the mesh being filled, not owned
  // The mender of the mesh block being read, and the sub-mesh of each open
  // object (nil until its mesh is read): owned until the mesh takes them.
  tVertexArrayMender* Mender = nullptr;
  std::vector<tSubMesh*> OpenObjects;

private:
  // A list of the mesh block being read: which of its indices were given,
  // and the count of entries its *MESH_NUM... line announced (-1: none).
  struct tMeshList {
    // Each entry's first line in the file (0: not given), for the refusals of
    // what the other lists lack.
    std::vector<int32_t> Given;
    int32_t Announced = -1;
    bool Has(int32_t Index) const { return Index < static_cast<int32_t>(Given.size()) && Given[Index]; }
    void Add(int32_t Index, int32_t Line) {
      if (Index >= static_cast<int32_t>(Given.size())) Given.resize(static_cast<size_t>(Index) + 1);
      if (!Given[Index]) Given[Index] = Line;
    }
  };
  // The lists of a mesh block, and the vertices and texture vertices its
  // faces use (given as their corners).
  struct tMeshLists {
    tMeshList Vertices, TextureVertices, Normals, Faces, TextureFaces, Corners, TextureCorners;
  };

  // Reads the next line of Text into Line and finds its braces.
  void ReadASELine();
  // ReadASELine for a line of a block; the file ending first is fatal.
  void ReadBlockLine(const char* Block);
  bool AtEnd() const { return Position >= Text.size(); }
  bool Has(std::string_view Keyword) const { return Line.find(Keyword) != std::string_view::npos; }
  // The line read last opens a block it does not close.
  bool OpensBlock() const { return Opens && !Closes; }
  // Splits the first Count (at most MaxTokens) tokens of Line into Tokens
  // (blanks and tabs separate, double quotes group).
  void Tokenize(int32_t Count);
  // Token N (from 1) of the line read last; empty past its end.
  std::string_view Token(int32_t N) const { return N <= TokenCount ? Tokens[N - 1] : std::string_view(); }
  // Token N of the line read last, the field Name of it; refused when the line lacks it.
  std::string_view Field(int32_t N, const char* Name);
  // Text, the field Name, read as a whole number; refused when it is not one.
  int32_t WholeNumber(std::string_view Text, const char* Name);
  // An index of a list: refused when negative or beyond what the file can hold.
  int32_t IndexOf(std::string_view Text, const char* Name);
  // IndexOf of an Entry of a list (such as "Face"), refused when at or
  // past the count of entries Announced for the list (-1: none).
  int32_t EntryIndex(std::string_view Text, const char* Entry, int32_t Announced);
  // Token N of the line of Entry Index read as a T (float or double), as a
  // float; refused when it is missing, not a number, not finite as a float
  // or of a magnitude beyond Bound.
  template <class T>
  float Coordinate(int32_t N, const char* Entry, int32_t Index, float Bound);
  // Refuses coordinate N of Entry Index: missing (Why empty) or for Why.
  [[noreturn]] __attribute__((noinline, cold)) void RefuseCoordinate(int32_t N, const char* Entry, int32_t Index,
                                                                     const std::string& Why);
  // Refuses a mesh whose faces use what its lists do not give.
  void CheckMeshLists();
  // Reads the count of a *MESH_NUM... line into Announced.
  void ReadAnnounced(int32_t& Announced);
  // The shader that draws the object named Object: the engine's empty
  // shader when it Referred to no material, else the shader file its
  // material MaterialRef names (refused when there is no such file), the
  // reference read at line RefLine.
  tShaderResource* ObjectShader(int32_t MaterialRef, int32_t RefLine, bool Referred, const std::string& Object);
  [[noreturn]] void Refuse(const std::string& Reason);
  // Refuse, naming the line read last.
  [[noreturn]] void RefuseLine(const std::string& Reason);
  // Refuse, naming line At.
  [[noreturn]] void RefuseAt(const std::string& Reason, int32_t At);

  static constexpr int32_t MaxTokens = 8;
  // The largest magnitude of a position: a mesh's centre sums its vertices
  // and its bounds subtract them, which stays finite below it for as many
  // vertices as a file can hold.
  static constexpr float MaxPosition = 1e30f;
  static constexpr const char* MaxPositionText = "1e30";
  // The file's bytes, read in place: a mesh file has hundreds of thousands of
  // lines, and a line is a view of them, split as the stream splits its lines.
  std::string_view Text;
  std::string Copy;  // the bytes of a stream that does not hold them in memory
  size_t Position = 0;
  std::string_view Line;
  bool Opens = false, Closes = false;  // Line holds "{", "}" outside quotes
  std::string_view Tokens[MaxTokens];
  int32_t TokenCount = 0;
  int32_t IndexLimit = 0;  // no list of the file can reach this index
  int32_t LineNumber = 0;  // of the line read last, from 1
  int32_t SubMeshesAdded = 0;
  tMeshLists Lists;
};
