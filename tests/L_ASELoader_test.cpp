// The ASE loader on small files with materials, normals and texture
// coordinates, on the real exports of others, and on broken files: every
// file it cannot read ends through the fatal path with a message, never a
// hang or a write past a list.
#include "L_ASELoader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "M_Vector.h"
#include "MeshTestEnvironment.h"
#include "O_VertexArray.h"
#include "R_GLEntryPoints.h"
#include "TestData.h"

namespace {

const std::string Header = "*3DSMAX_ASCIIEXPORT\t200\r\n";
// Material 0 carries nested map blocks on both sides of its name, so a loader must pass over them
// by their braces and still find the name. The refusal tests cut and edit this text by exact
// fragments, tabs included, so a changed fragment must be changed there too.
const std::string Materials =
    "*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 2\r\n\t*MATERIAL 0 {\r\n\t\t*MATERIAL_CLASS \"Standard\"\r\n"
    "\t\t*MAP_DIFFUSE {\r\n\t\t\t*BITMAP \"x.bmp\"\r\n\t\t}\r\n\t\t*MATERIAL_NAME \"shaders\\box.shader\"\r\n"
    "\t\t*MAP_BUMP {\r\n\t\t}\r\n\t}\r\n\t*MATERIAL 1 {\r\n\t\t*MATERIAL_NAME \"shaders\\other.shader\"\r\n\t}\r\n}\r\n";

// An object of one textured triangle at x = X .. X + 1, drawn with material Ref.
std::string Object(int Ref, int X = 0, const std::string& Extra = "") {
  // X is a whole number that gets ".0" appended, so Object(0, 10) has its corners at x = 10.0,
  // 11.0 and 10.0. The x of vertex 0 then tells which object a sub-mesh came from.
  const std::string A = std::to_string(X), B = std::to_string(X + 1);
  // Extra goes between the end of the mesh and the material reference, where blocks that follow a
  // mesh stand in an object. The face normal ahead of the vertex normals and the vertex colours
  // are there to be passed over: the tests look for three vertex normals and no colours.
  return "*GEOMOBJECT {\r\n\t*NODE_NAME \"Tri\"\r\n\t*NODE_TM {\r\n\t\t*TM_ROW0 1 0 0\r\n\t}\r\n\t*MESH {\r\n"
         "\t\t*TIMEVALUE 0\r\n\t\t*MESH_VERTEX_LIST {\r\n\t\t\t*MESH_VERTEX 0\t" + A + ".0\t0.0\t0.0\r\n"
         "\t\t\t*MESH_VERTEX 1\t" + B + ".0\t0.0\t0.0\r\n\t\t\t*MESH_VERTEX 2\t" + A + ".0\t1.0\t0.0\r\n\t\t}\r\n"
         "\t\t*MESH_FACE_LIST {\r\n\t\t\t*MESH_FACE 0:    A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1\t *MESH_SMOOTHING 1\r\n\t\t}\r\n"
         "\t\t*MESH_TVERTLIST {\r\n\t\t\t*MESH_TVERT 0\t0.25\t0.75\t0.0\r\n\t\t\t*MESH_TVERT 1\t1.0\t0.0\t0.0\r\n"
         "\t\t\t*MESH_TVERT 2\t0.0\t1.0\t0.0\r\n\t\t}\r\n\t\t*MESH_TFACELIST {\r\n\t\t\t*MESH_TFACE 0\t0\t1\t2\r\n\t\t}\r\n"
         "\t\t*MESH_CVERTLIST {\r\n\t\t\t*MESH_VERTCOL 0 1 1 1\r\n\t\t}\r\n"
         "\t\t*MESH_NORMALS {\r\n\t\t\t*MESH_FACENORMAL 0\t0.0\t0.0\t1.0\r\n\t\t\t*MESH_VERTEXNORMAL 0\t0.0\t0.0\t1.0\r\n"
         "\t\t\t*MESH_VERTEXNORMAL 1\t0.0\t0.0\t1.0\r\n\t\t\t*MESH_VERTEXNORMAL 2\t0.0\t0.0\t1.0\r\n\t\t}\r\n\t}\r\n" +
         Extra + "\t*MATERIAL_REF " + std::to_string(Ref) + "\r\n}\r\n";
}

// Text as UTF-16, big- or little-endian, with or without a byte-order mark.
std::string UTF16(const std::string& Text, bool BigEndian, bool Mark) {
  // The mark is two bytes, neither of them zero, so a plain literal can hold it.
  std::string S = Mark ? (BigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  // Each character becomes one 16-bit unit with a zero high byte, which is right for ASCII text:
  // "A" gives 00 41 big-endian and 41 00 little-endian. The braces build a string of exactly two
  // characters; a literal beginning with a zero byte would convert to an empty string.
  for (const char C : Text) S += BigEndian ? std::string{'\0', C} : std::string{C, '\0'};
  return S;
}

// Fixture whose Load writes a file and has a new mesh read it. The fixture keeps the meshes, so a
// test may hold plain pointers to them until its body ends. The default name matters to the
// refusal tests, because their messages quote meshes\m.ase.
class ASELoader : public ::testing::Test {
protected:
  // Loads Text as the file meshes/<Name>.ase into a new mesh (a name read once is not read again).
  tOGLMeshResource* Load(const std::string& Text, const std::string& Name = "m") {
    // The file has to exist before the mesh gets its name: the refusal tests call nothing but Load
    // and expect the fatal message, so the reading is done by the time this method returns.
    Env.Files.Make("meshes/" + Name + ".ase", Text);
    auto* Mesh = static_cast<tOGLMeshResource*>(Engine->Renderer->CreateMesh());
    Meshes.push_back(Mesh);
    Mesh->SetFileName("meshes\\" + Name + ".ase");
    return Mesh;
  }
  // A failed ASSERT leaves the test body at once, but the framework still calls TearDown, so the
  // meshes are disposed of on that path too. Fixture members are destroyed after TearDown, so Env
  // still exists while the meshes go.
  void TearDown() override {
    for (tOGLMeshResource* Mesh : Meshes) tQObject::DisposeObject(Mesh);
  }
  tMeshTestEnvironment Env;
  // Each mesh that Load creates, in order; TearDown disposes of them, so a test must not do so
  // itself.
  std::vector<tOGLMeshResource*> Meshes;
};

TEST_F(ASELoader, ReadsATexturedTriangleWithNormals) {
  // The scene block has a brace inside a quoted name and another block that opens and closes on
  // one line. A loader that counted the quoted brace would stay one level too deep at the end of
  // the scene and swallow the materials after it.
  tOGLMeshResource* Mesh = Load(Header + "*SCENE {\r\n\t*SCENE_FILENAME \"a{b\"\r\n\t*SCENE_BG { 0 }\r\n}\r\n" +
                                Materials + Object(0));
  ASSERT_EQ(Mesh->GetLOD(1).GetTotalItems(), 1);
  // LODs and sub-meshes are counted from 1. A single file fills LOD 1 and leaves 2 to 4 empty.
  for (int32_t LOD = 2; LOD <= 4; ++LOD) EXPECT_EQ(Mesh->GetLOD(LOD).GetTotalItems(), 0);
  tSubMesh* S = Mesh->GetLOD(1).GetSubMesh(1);
  // This compares pointers: loading the same name again must give the shader the sub-mesh already
  // holds. The stored name is in capitals, which is why the next check spells it so.
  EXPECT_EQ(S->LocalShader, Resources->LoadShader("shaders\\box.shader"));
  EXPECT_EQ(S->LocalShader->GetFileName(), "SHADERS\\BOX.SHADER");
  tVertexArray* VA = S->LocalGeometryPool;
  ASSERT_EQ(VA->GetActiveVertexCount(), 3);
  EXPECT_EQ(VA->GetVertices()[1], (tVector3{1, 0, 0}));
  // Texture vertex 0 is 0.25, 0.75 in the file: u stays 0.25 and v becomes 1 - 0.75 = 0.25. Both
  // values are exact in a float, so they can be compared with ==.
  EXPECT_EQ(VA->GetTexCoords(0)[0].X, 0.25f);
  EXPECT_EQ(VA->GetTexCoords(0)[0].Y, 0.25f);  // v is flipped
  ASSERT_NE(VA->GetNormals(), nullptr);
  EXPECT_EQ(VA->GetNormals()[2], (tVector3{0, 0, 1}));
  // The triangle spans 0 to 1 and is not centred on the origin, so a zero translation together
  // with the unchanged vertex above shows that the vertices keep the file's coordinates.
  EXPECT_EQ(S->Translation, (tVector3{0, 0, 0}));
}

// Q3Map2 and other exporters write "*MESH_FACE 12 A: ..." without a colon
// after the face number; every face is read as its own, whichever form.
TEST_F(ASELoader, ReadsFaceNumbersWithAndWithoutTheirColon) {
  // The second face takes vertices 2, 1, 3 but texture vertices 3, 2, 1. The two index lists
  // differ on purpose: a loader that looked up texture coordinates by vertex index would give u =
  // 0.125, 0.25, 0.0625 there in place of 0.0625, 0.125, 0.25.
  const std::string Quad =
      "*GEOMOBJECT {\r\n\t*MESH {\r\n\t\t*MESH_NUMVERTEX 4\r\n\t\t*MESH_NUMFACES 2\r\n\t\t*MESH_VERTEX_LIST {\r\n"
      "\t\t\t*MESH_VERTEX 0 0 0 0\r\n\t\t\t*MESH_VERTEX 1 1 0 0\r\n\t\t\t*MESH_VERTEX 2 0 1 0\r\n"
      "\t\t\t*MESH_VERTEX 3 1 1 0\r\n\t\t}\r\n\t\t*MESH_FACE_LIST {\r\n"
      "\t\t\t*MESH_FACE 0 A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 0\r\n"
      "\t\t\t*MESH_FACE 1 A: 2 B: 1 C: 3 AB: 1 BC: 1 CA: 0\r\n\t\t}\r\n"
      "\t\t*MESH_TVERTLIST {\r\n\t\t\t*MESH_TVERT 0 0.5 0 0\r\n\t\t\t*MESH_TVERT 1 0.25 0 0\r\n"
      "\t\t\t*MESH_TVERT 2 0.125 0 0\r\n\t\t\t*MESH_TVERT 3 0.0625 0 0\r\n\t\t}\r\n"
      "\t\t*MESH_TFACELIST {\r\n\t\t\t*MESH_TFACE 0 0 1 2\r\n\t\t\t*MESH_TFACE 1 3 2 1\r\n\t\t}\r\n"
      "\t\t*MESH_NORMALS {\r\n\t\t\t*MESH_VERTEXNORMAL 0 0 0 1\r\n\t\t\t*MESH_VERTEXNORMAL 1 0 0 1\r\n"
      "\t\t\t*MESH_VERTEXNORMAL 2 0 0 1\r\n\t\t\t*MESH_VERTEXNORMAL 3 0 0 1\r\n\t\t}\r\n\t}\r\n\t*MATERIAL_REF 0\r\n}\r\n";
  std::string WithColons = Quad;
  // The colon goes straight after the number, turning "*MESH_FACE 0 A:" into "*MESH_FACE 0: A:".
  // The space in the search text keeps it from matching *MESH_FACE_LIST.
  for (const std::string Face : {"*MESH_FACE 0", "*MESH_FACE 1"})
    WithColons.insert(WithColons.find(Face) + Face.size(), ":");
  // Numbers the files q1 and q2, since a second load under one name would not read the new text.
  int32_t Case = 0;
  for (const std::string& Text : {Quad, WithColons}) {
    tOGLMeshResource* Mesh = Load(Header + Materials + Text, "q" + std::to_string(++Case));
    tVertexArray* VA = Mesh->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
    // Two faces of three corners give 6 vertices although the file lists 4: corners are not shared
    // between faces. This must hold before the loop below indexes up to 5.
    ASSERT_EQ(VA->GetActiveVertexCount(), 6) << Case;
    // The corners in face order: vertices 0, 1, 2 and then 2, 1, 3.
    const tVector3 Corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const float U[] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.125f, 0.25f};
    for (int32_t I = 0; I < 6; ++I) {
      EXPECT_EQ(VA->GetVertices()[I], Corners[I]) << Case << " " << I;
      EXPECT_EQ(VA->GetTexCoords(0)[I].X, U[I]) << Case << " " << I;
    }
  }
}

// An object that names no material, as exports of plain geometry do, is
// drawn in the default material.
TEST_F(ASELoader, AnObjectWithoutMaterialIsDrawnInTheDefaultMaterial) {
  std::string NoMaterial = Object(0);
  // Must equal the line that Object writes, tab and line end included. If it were not found, erase
  // would throw std::out_of_range, so a mismatch cannot pass unnoticed.
  const std::string Reference = "\t*MATERIAL_REF 0\r\n";
  NoMaterial.erase(NoMaterial.find(Reference), Reference.size());
  // The first material list is empty, and the real one comes after the object that names no
  // material. The second object then takes slot 1 of that later list, so a list counts for the
  // objects that follow it and an empty one is no error.
  tOGLMeshResource* Mesh = Load(Header + "*MATERIAL_LIST {\r\n\t*MATERIAL_COUNT 0\r\n}\r\n" + NoMaterial + Materials +
                                Object(1, 5));
  ASSERT_EQ(Mesh->GetLOD(1).GetTotalItems(), 2);
  EXPECT_EQ(Mesh->GetLOD(1).GetSubMesh(1)->LocalShader, Resources->LoadShader("shaders\\default_material.shader"));
  EXPECT_EQ(Mesh->GetLOD(1).GetSubMesh(2)->LocalShader, Resources->LoadShader("shaders\\other.shader"));
}

TEST_F(ASELoader, ObjectsGiveSubMeshesInFileOrderNestedFirst) {
  // The group stands between two plain objects, so its members at x = 10 and 20 must come out
  // between those at 0 and 30. Objects in a group are thus added where the group is met, not after
  // the outer ones.
  const std::string Group = "*GROUP \"G\" {\r\n" + Object(0, 10) + Object(1, 20) + "}\r\n";
  tOGLMeshResource* Mesh = Load(Header + Materials + Object(1, 0) + Group +
                                // an animation block after the mesh keeps the mesh read before it
                                Object(0, 30, "\t*MESH_ANIMATION {\r\n\t\t*MESH {\r\n\t\t}\r\n\t}\r\n"));
  // The x of vertex 0 for each object in file order. The array counts from 0 and the sub-meshes
  // from 1, hence I - 1 below.
  const float FirstX[] = {0, 10, 20, 30};
  ASSERT_EQ(Mesh->GetLOD(1).GetTotalItems(), 4);
  for (int32_t I = 1; I <= 4; ++I)
    EXPECT_EQ(Mesh->GetLOD(1).GetSubMesh(I)->LocalGeometryPool->GetVertices()[0].X, FirstX[I - 1]) << I;
  EXPECT_EQ(Mesh->GetLOD(1).GetSubMesh(1)->LocalShader->GetFileName(), "SHADERS\\OTHER.SHADER");
}

// Numbers are read as std::from_chars reads them (coordinates as floats,
// normals as doubles then floats), whatever their form: short decimals, more
// digits than a float holds, exponents, huge integers, a minus zero.
TEST_F(ASELoader, ReadsNumbersAsTheStandardReaderDoes) {
  // 16777217 is the first whole number a float cannot hold, and with .5 added it rounds up to
  // 16777218 instead of down to 16777216. None of the forms begins with a plus sign, which
  // std::from_chars does not accept.
  const char* Forms[] = {"0.1",        "-0.0000",      "-12.5",      "3.14159265358979", "0.1234567891",
                         "16777217",   "16777217.5",   "1e-3",       "-2.5E+4",          "123456.789",
                         "0.30000001", "99999999999.9", "7.0000000000000000000001", "0.0031",
                         "0.0214"};
  int32_t Case = 0;
  for (const char* Form : Forms) {
    std::string Text = Header + Materials + Object(0);
    // Puts the form in place of the first number of a vertex, a texture vertex and a normal. The
    // part up to the tab is kept, so "*MESH_VERTEX 0", tab, "0.0" becomes "*MESH_VERTEX 0", tab,
    // "-12.5", and the other two numbers stay. The texts match an object at x = 0.
    for (const std::string From : {"*MESH_VERTEX 0\t0.0", "*MESH_TVERT 0\t0.25", "*MESH_VERTEXNORMAL 0\t0.0"}) {
      const size_t At = Text.find(From);
      Text.replace(At, From.size(), From.substr(0, From.find('\t') + 1) + Form);
    }
    tVertexArray* VA = Load(Text, "n" + std::to_string(++Case))->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
    float Single = 0;
    double Double = 0;
    std::from_chars(Form, Form + strlen(Form), Single);
    std::from_chars(Form, Form + strlen(Form), Double);
    // The bits are compared because -0.0 == 0.0 is true: a reader that lost the sign of "-0.0000"
    // would pass a plain comparison.
    EXPECT_EQ(std::bit_cast<uint32_t>(VA->GetVertices()[0].X), std::bit_cast<uint32_t>(Single)) << Form;
    EXPECT_EQ(std::bit_cast<uint32_t>(VA->GetTexCoords(0)[0].X), std::bit_cast<uint32_t>(Single)) << Form;
    // The normal is rounded twice, first to a double and then to a float, which can differ in the
    // last bit from reading the float directly. The expected value therefore takes the same two
    // steps.
    EXPECT_EQ(std::bit_cast<uint32_t>(VA->GetNormals()[0].X), std::bit_cast<uint32_t>(static_cast<float>(Double)))
        << Form;
  }
}

// Lines end as the file streams end them: at CR, LF or CR LF; a UTF-8
// byte-order mark before the header is not part of it.
TEST_F(ASELoader, ReadsEveryLineEndAndAByteOrderMark) {
  const std::string Good = Header + Materials + Object(0, 5);
  // Copies the text line by line with End in place of each CR LF. The text must itself end in CR
  // LF: otherwise find would return npos, npos + 2 would wrap to 1, and the loop would begin again
  // instead of ending.
  auto WithEnds = [&](const std::string& End) {
    std::string S;
    for (size_t At = 0, Next; At < Good.size(); At = Next + 2) {
      Next = Good.find("\r\n", At);
      S += Good.substr(At, Next - At) + End;
    }
    return S;
  };
  int32_t Case = 0;
  // The third text keeps its CR LF ends, so the mark before the header is the one thing that
  // differs.
  for (const std::string& Text : {WithEnds("\n"), WithEnds("\r"), "\xEF\xBB\xBF" + Good}) {
    tVertexArray* VA = Load(Text, "e" + std::to_string(++Case))->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
    ASSERT_EQ(VA->GetActiveVertexCount(), 3);
    // The object stands at x = 5, so its vertex 1 lies at 6. A reader that lost or joined lines
    // could not arrive at that by leaving zeros.
    EXPECT_EQ(VA->GetVertices()[1], (tVector3{6, 0, 0}));
  }
}

TEST_F(ASELoader, RefusesWhatItCannotReadWithAMessage) {
  const std::string Good = Header + Materials + Object(0);
  const std::string Face = "*MESH_FACE 0:    A: 0 B: 1 C: 2";
  // Edits the first occurrence in a copy of Good, so the cases do not affect one another. A
  // fragment that is not found makes replace throw std::out_of_range, so no case can run on the
  // unedited file by mistake.
  auto Replace = [&](const std::string& From, const std::string& To) {
    std::string S = Good;
    S.replace(S.find(From), From.size(), To);
    return S;
  };
  // The counts a mesh announces before its lists.
  auto Announced = [](std::string S) {
    // The announced counts are exactly those of the triangle: 3 vertices, 1 face, 3 texture
    // vertices and 1 texture face. A case that renumbers one entry thus breaks one count. The four
    // added lines move all that follows, so these cases expect no line in their messages.
    const std::string At = "\t\t*TIMEVALUE 0\r\n";
    S.replace(S.find(At), At.size(),
              At + "\t\t*MESH_NUMVERTEX 3\r\n\t\t*MESH_NUMFACES 1\r\n\t\t*MESH_NUMTVERTEX 3\r\n\t\t*MESH_NUMTVFACES 1\r\n");
    return S;
  };
  // The count says 101 and the materials run from 0 to 100 in order, so count and numbering agree
  // and the refusal comes from the limit on materials.
  std::string ManyMaterials = Header + "*MATERIAL_LIST {\r\n*MATERIAL_COUNT 101\r\n";
  for (int I = 0; I <= 100; ++I) ManyMaterials += "*MATERIAL " + std::to_string(I) + " {\r\n*MATERIAL_NAME \"m\"\r\n}\r\n";
  // Each row pairs a spoiled file with text its fatal message must contain. Some of these texts
  // begin or end in mid-sentence, so a row pins down what matters to it, and the row with an empty
  // material name leaves out the advice that follows.
  const struct {
    const char* Name;
    std::string Text, Message;
  } Cases[] = {
      {"no header", "*GEOMOBJECT {\r\n}\r\n", "Not an *.ASE file !"},
      {"an empty file", "", "Not an *.ASE file !"},
      {"101 materials", ManyMaterials, "MaterialIndex > MAX_MATERIAL_COUNT"},
      // The material list names the line and what it found there.
      {"a count of two with one material", Replace("\t*MATERIAL 1 {\r\n\t\t*MATERIAL_NAME \"shaders\\other.shader\"\r\n\t}\r\n", ""),
       "Invalid MATERIAL block in ASE ! Material 1 of the 2 of *MATERIAL_COUNT is missing: found (}) in meshes\\m.ase, line 13"},
      {"a list holding more than its count", Replace("*MATERIAL_COUNT 2", "*MATERIAL_COUNT 1"),
       "} expected at the end of the material list ! Its *MATERIAL_COUNT is 1, and after those materials it holds "
       "(\t*MATERIAL 1 {) in meshes\\m.ase, line 13"},
      {"a list without its count", Replace("\t*MATERIAL_COUNT 2\r\n", ""),
       "Invalid material list ! It opens with *MATERIAL_COUNT, not (\t*MATERIAL 0 {) in meshes\\m.ase, line 3"},
      {"materials numbered out of order", Replace("*MATERIAL 1 {", "*MATERIAL 3 {"),
       "Strange : Material_Index <> real index ! Material 1 is numbered (\t*MATERIAL 3 {) in meshes\\m.ase, line 13"},
      {"a material slot never defined", Replace("*MATERIAL_REF 0", "*MATERIAL_REF 5"),
       "Material 5 (object \"Tri\") is not defined by the material list in meshes\\m.ase, line 50"},
      {"a negative material reference", Replace("*MATERIAL_REF 0", "*MATERIAL_REF -1"),
       "Material index is invalid in ReadMesh() : -1 (object \"Tri\") in meshes\\m.ase, line 50"},
      // Material names in the conventions of other tools, which name no shader file.
      {"a material named after a path", Replace("shaders\\box.shader", "models/mapobjects/tree"),
       "Material 0 \"models/mapobjects/tree\" of object \"Tri\" in meshes\\m.ase names no shader file: there is no "
       "surface shader file MODELS/MAPOBJECTS/TREE (a material's name is its shader's file name, such as "
       "shaders\\box.shader)"},
      {"an empty material name", Replace("\"shaders\\box.shader\"", "\"\""),
       "Material 0 \"\" of object \"Tri\" in meshes\\m.ase names no shader file"},
      {"a shader file that is not there", Replace("shaders\\box.shader", "shaders\\gone.shader"),
       "there is no surface shader file SHADERS\\GONE.SHADER"},
      {"a bad vertex line", Replace("*MESH_VERTEX 1", "*MESH_VERT 1"), "Invalid string in ASEFace.MESH.VertexList : "},
      {"a bad face line", Replace(Face, "*MESH_FAC 0:"), "Invalid string in ASEFile.MESH.FaceList : "},
      {"no objects", Header + Materials, "No geometry to draw in meshes\\m.ase"},
      {"only an animation mesh", Header + Materials + "*GEOMOBJECT {\r\n\t*MESH_ANIMATION {\r\n\t}\r\n\t*MATERIAL_REF 0\r\n}\r\n",
       "No geometry to draw in meshes\\m.ase"},
      // Truncated files: each reading loop meets the end of the file.
      {"cut in a skipped block", Header + "*SCENE {\r\n\t*SCENE_FILENAME \"a\"\r\n", "Invalid complex block in SkipBlock()"},
      {"cut in the material list", Good.substr(0, Good.find("\t*MATERIAL 1")), "The file ends inside the material list in meshes\\m.ase"},
      {"cut in a material", Good.substr(0, Good.find("\t\t*MATERIAL_NAME")), "The file ends inside a material in meshes\\m.ase"},
      {"cut in an object", Good.substr(0, Good.find("\t*MATERIAL_REF")), "The file ends inside an object in meshes\\m.ase"},
      {"cut in a mesh", Good.substr(0, Good.find("\t\t*MESH_TVERTLIST")), "The file ends inside a mesh in meshes\\m.ase"},
      {"cut in a vertex list", Good.substr(0, Good.find("\t\t\t*MESH_VERTEX 2")), "The file ends inside a vertex list"},
      {"cut in a face list", Good.substr(0, Good.find("\t\t\t*MESH_TFACE 0")), "The file ends inside a face list"},
      {"cut in the normals", Good.substr(0, Good.find("\t\t\t*MESH_VERTEXNORMAL 2")), "The file ends inside a normals list"},
      // Indices outside their lists.
      {"a negative vertex index", Replace("*MESH_VERTEX 1", "*MESH_VERTEX -1"), "Index -1 outside its list"},
      {"a huge face index", Replace("*MESH_FACE 0:", "*MESH_FACE 2000000000:"), "Index 2000000000 outside its list"},
      {"a corner past the vertices", Replace(Face, "*MESH_FACE 0:    A: 0 B: 1 C: 9"),
       "Face corner 9 is missing from the vertex list of 3 in meshes\\m.ase, line 30"},
      {"a texture corner past the texture vertices", Replace("*MESH_TFACE 0\t0\t1\t2", "*MESH_TFACE 0\t0\t1\t7"),
       "Texture face corner 7 is missing from the texture vertex list of 3 in meshes\\m.ase, line 38"},
      {"a face without texture face", Replace("\t\t\t*MESH_TFACE 0\t0\t1\t2\r\n", ""),
       "Mesh faces without texture faces: face 0 has none in meshes\\m.ase, line 30"},
      {"a vertex without normal", Replace("*MESH_VERTEXNORMAL 2", "*MESH_FACENORMAL 2"),
       "Mesh vertices without vertex normals: vertex 2 has none in meshes\\m.ase, line 30"},
      // Entries missing from the middle of their lists, which would read as zero.
      {"a vertex missing from the middle", Replace("\t\t\t*MESH_VERTEX 1\t1.0\t0.0\t0.0\r\n", ""),
       "Face corner 1 is missing from the vertex list of 3 in meshes\\m.ase, line 29"},
      {"a texture vertex missing from the middle", Replace("\t\t\t*MESH_TVERT 1\t1.0\t0.0\t0.0\r\n", ""),
       "Texture face corner 1 is missing from the texture vertex list of 3 in meshes\\m.ase, line 37"},
      {"a normal missing from the middle", Replace("\t\t\t*MESH_VERTEXNORMAL 1\t0.0\t0.0\t1.0\r\n", ""),
       "Mesh vertices without vertex normals: vertex 1 has none in meshes\\m.ase, line 30"},
      {"a face missing from the start", Replace(Face, "*MESH_FACE 1:    A: 0 B: 1 C: 2"),
       "Face 0 is missing from the face list in meshes\\m.ase, line 30"},
      // Numbers past the counts the mesh announces.
      {"a face past the face count", Announced(Replace(Face, "*MESH_FACE 1:    A: 0 B: 1 C: 2")),
       "Face 1 is past the count of 1 its mesh announces (\t\t\t*MESH_FACE 1:"},
      {"a vertex past the vertex count", Announced(Replace("*MESH_VERTEX 2\t", "*MESH_VERTEX 3\t")),
       "Vertex 3 is past the count of 3 its mesh announces"},
      {"a texture vertex past its count", Announced(Replace("*MESH_TVERT 2\t", "*MESH_TVERT 5\t")),
       "Texture vertex 5 is past the count of 3 its mesh announces"},
      {"a texture face past its count", Announced(Replace("*MESH_TFACE 0\t", "*MESH_TFACE 1\t")),
       "Texture face 1 is past the count of 1 its mesh announces"},
      {"a normal past the vertex count", Announced(Replace("*MESH_VERTEXNORMAL 2\t", "*MESH_VERTEXNORMAL 4\t")),
       "Vertex normal 4 is past the count of 3 its mesh announces"},
      // Coordinates that are not finite numbers, which make the sub-mesh vanish.
      {"a nan vertex", Replace("*MESH_VERTEX 1\t1.0", "*MESH_VERTEX 1\tnan"),
       "Vertex 1 has the coordinate nan, not a finite number in meshes\\m.ase"},
      {"an infinite texture vertex", Replace("*MESH_TVERT 2\t0.0\t1.0", "*MESH_TVERT 2\t0.0\tinf"),
       "Texture vertex 2 has the coordinate inf, not a finite number"},
      {"a nan normal", Replace("*MESH_VERTEXNORMAL 0\t0.0\t0.0\t1.0", "*MESH_VERTEXNORMAL 0\t0.0\t0.0\t-nan"),
       "Vertex normal 0 has the coordinate -nan, not a finite number"},
      {"a normal beyond a float", Replace("*MESH_VERTEXNORMAL 0\t0.0", "*MESH_VERTEXNORMAL 0\t1e300"),
       "Vertex normal 0 has the coordinate 1e300, not a finite number"},
      // Text in UTF-16, with and without a byte-order mark.
      {"UTF-16LE", UTF16(Good, false, true), "Not an *.ASE file ! meshes\\m.ase is UTF-16 text: save it as ASCII or UTF-8"},
      {"UTF-16BE", UTF16(Good, true, true), "Not an *.ASE file ! meshes\\m.ase is UTF-16 text: save it as ASCII or UTF-8"},
      {"UTF-16LE without a mark", UTF16(Good, false, false), "meshes\\m.ase is UTF-16 text: save it as ASCII or UTF-8"},
      {"UTF-16BE without a mark", UTF16(Good, true, false), "meshes\\m.ase is UTF-16 text: save it as ASCII or UTF-8"},
      // A binary file (here the start of an icon) is no text at all.
      {"a binary file", std::string("\0\0\x01\0\x01\0\x10\x10\0\0\x01\0\x20\0\x68\x04\0\0", 18),
       "Not an *.ASE file ! meshes\\m.ase is not text: its first bytes hold zero bytes, as a binary file's do"},
  };
  // Row counts along with the cases, so a row can be added anywhere in the table without numbering
  // it.
  for (size_t Row = 0; const auto& C : Cases) ExpectFatal([&] { Load(C.Text); }, C.Message, C.Name, AtRow(Row++));
}

// Lines 26, 30, 38 and 45 of the small file are a vertex, its face, its
// texture face and a normal; text where a number is required, a line that
// lacks a field and a position no mesh can be measured with are refused
// there, naming the file, the line, the field and the value.
TEST_F(ASELoader, RefusesNumbersItCannotTakeNamingTheLineAndField) {
  const std::string Good = Header + Materials + Object(0);
  auto Replace = [&](const std::string& From, const std::string& To) {
    std::string S = Good;
    S.replace(S.find(From), From.size(), To);
    return S;
  };
  // Vertex is the whole entry, so a case can also take coordinates away from it. Face stops after
  // corner C, and FaceRest holds what follows on that line.
  const std::string Vertex = "*MESH_VERTEX 1\t1.0\t0.0\t0.0", Face = "*MESH_FACE 0:    A: 0 B: 1 C: 2";
  // The messages quote the offending line in full, so a case that edits the corners still expects
  // this tail. The case that lacks corner C replaces the tail as well, and its quoted line ends
  // after B.
  const std::string FaceRest = " AB: 1 BC: 1 CA: 1\t *MESH_SMOOTHING 1";
  const std::string At26 = " in meshes\\m.ase, line 26";
  const struct {
    const char* Name;
    std::string Text, Message;
  } Cases[] = {
      {"a position beyond the bounds", Replace(Vertex, "*MESH_VERTEX 1\t3e38\t0.0\t0.0"),
       "Vertex 1 has the coordinate 3e38, larger than 1e30 (the bound within which a mesh's centre and bounds stay "
       "finite)" +
           At26},
      {"a negative position beyond the bounds", Replace(Vertex, "*MESH_VERTEX 1\t1.0\t0.0\t-2e30"),
       "Vertex 1 has the coordinate -2e30, larger than 1e30 (the bound within which a mesh's centre and bounds stay "
       "finite)" +
           At26},
      {"a position beyond a float", Replace(Vertex, "*MESH_VERTEX 1\t1e39\t0.0\t0.0"),
       "Vertex 1 has the coordinate 1e39, not a finite number" + At26},
      {"a word for a coordinate", Replace(Vertex, "*MESH_VERTEX 1\t1.0\txx\t0.0"),
       "Vertex 1 has the coordinate xx, not a number" + At26},
      {"a decimal comma", Replace(Vertex, "*MESH_VERTEX 1\t0,8000\t0.0\t0.0"),
       "Vertex 1 has the coordinate 0,8000, not a number" + At26},
      {"two coordinates", Replace(Vertex, "*MESH_VERTEX 1\t1.0\t0.0"),
       "Vertex 1 lacks its third coordinate (\t\t\t*MESH_VERTEX 1\t1.0\t0.0)" + At26},
      {"no coordinates", Replace(Vertex, "*MESH_VERTEX 1"),
       "Vertex 1 lacks its first coordinate (\t\t\t*MESH_VERTEX 1)" + At26},
      {"a word for a vertex index", Replace(Vertex, "*MESH_VERTEX one\t1.0\t0.0\t0.0"),
       "Vertex one is not a whole number (\t\t\t*MESH_VERTEX one\t1.0\t0.0\t0.0)" + At26},
      {"a vertex line without its index", Replace(Vertex, "*MESH_VERTEX"),
       "Vertex is missing (\t\t\t*MESH_VERTEX)" + At26},
      {"a word for a face corner", Replace(Face, "*MESH_FACE 0:    A: zero B: 1 C: 2"),
       "Face corner A zero is not a whole number (\t\t\t*MESH_FACE 0:    A: zero B: 1 C: 2" + FaceRest +
           ") in meshes\\m.ase, line 30"},
      {"a face line without its last corner", Replace(Face + FaceRest, "*MESH_FACE 0:    A: 0 B: 1"),
       "Face corner C is missing (\t\t\t*MESH_FACE 0:    A: 0 B: 1) in meshes\\m.ase, line 30"},
      {"a fraction for a face number", Replace(Face, "*MESH_FACE 0.5:    A: 0 B: 1 C: 2"),
       "Face 0.5 is not a whole number (\t\t\t*MESH_FACE 0.5:    A: 0 B: 1 C: 2" + FaceRest +
           ") in meshes\\m.ase, line 30"},
      {"a word for a texture face corner", Replace("*MESH_TFACE 0\t0\t1\t2", "*MESH_TFACE 0\t0\t1\tC"),
       "Texture face corner 3 C is not a whole number (\t\t\t*MESH_TFACE 0\t0\t1\tC) in meshes\\m.ase, line 38"},
      {"a word for a normal", Replace("*MESH_VERTEXNORMAL 0\t0.0\t0.0\t1.0", "*MESH_VERTEXNORMAL 0\t0.0\t0.0\tup"),
       "Vertex normal 0 has the coordinate up, not a number in meshes\\m.ase, line 45"},
      {"a normal of two numbers", Replace("*MESH_VERTEXNORMAL 0\t0.0\t0.0\t1.0", "*MESH_VERTEXNORMAL 0\t0.0\t0.0"),
       "Vertex normal 0 lacks its third coordinate (\t\t\t*MESH_VERTEXNORMAL 0\t0.0\t0.0) in meshes\\m.ase, line 45"},
      {"a word for the material count", Replace("*MATERIAL_COUNT 2", "*MATERIAL_COUNT two"),
       "Material count two is not a whole number (\t*MATERIAL_COUNT two) in meshes\\m.ase, line 3"},
      {"a word for a material's index", Replace("*MATERIAL 1 {", "*MATERIAL x {"),
       "Material index x is not a whole number (\t*MATERIAL x {) in meshes\\m.ase, line 13"},
      {"a word for the material reference", Replace("*MATERIAL_REF 0", "*MATERIAL_REF first"),
       "Material reference first is not a whole number (\t*MATERIAL_REF first) in meshes\\m.ase, line 50"},
      {"a word for an announced count",
       Replace("\t\t*TIMEVALUE 0\r\n", "\t\t*TIMEVALUE 0\r\n\t\t*MESH_NUMFACES many\r\n"),
       "Announced count many is not a whole number (\t\t*MESH_NUMFACES many) in meshes\\m.ase, line 24"},
      // A material's name is a shader's file name, which holds 255 characters.
      {"a material name too long for a file name",
       Replace("shaders\\box.shader", "shaders\\" + std::string(292, 'b') + ".shader"),
       "Material 0 has a name of 307 characters: a shader's file name holds at most 255 in meshes\\m.ase, line 9"},
  };
  // The line end added to each message pins down where it stops: further text after the expected
  // words would fail the case. The table before this one has looser messages and adds none.
  for (size_t Row = 0; const auto& C : Cases)
    ExpectFatal([&] { Load(C.Text); }, C.Message + "\r\n", C.Name, AtRow(Row++));
}

// Numbers in the other forms the engine reads and numbers too small for a
// float are taken; a line is read whole however long, so a vertex line
// padded with blanks keeps its numbers.
TEST_F(ASELoader, TakesEveryNumberThatIsFineAndLinesOfAnyLength) {
  std::string Text = Header + Materials + Object(0);
  // Unlike the Replace of the refusal tests, this one changes Text itself, so the three edits
  // below add up in one file.
  const auto Replace = [&](const std::string& From, const std::string& To) {
    Text.replace(Text.find(From), From.size(), To);
  };
  // The bound belongs to the accepted range: -1e30 here and 1e30 on the next vertex are taken.
  // 1e-50 is below the smallest float and must become 0, not an error. The 300 blanks put the
  // numbers far along the line, so a reader with a short line buffer would lose them.
  Replace("*MESH_VERTEX 1\t1.0\t0.0\t0.0", "*MESH_VERTEX 1" + std::string(300, ' ') + "+1.0\t1e-50\t-1e30");
  // 1e-400 is too small even for a double and must still read as 0. The plus sign is tried on an
  // index here and on a coordinate above.
  Replace("*MESH_VERTEX 2\t0.0\t1.0\t0.0", "*MESH_VERTEX +2\t1e-400\t1.0\t1e30");
  // The tabs make a face line of more than 1000 characters. If it were cut in pieces, the rest
  // would be taken for another line of the face list.
  Replace("*MESH_SMOOTHING 1", "*MESH_SMOOTHING 1" + std::string(1000, '\t') + "*MESH_MTLID 0");
  tVertexArray* VA = Load(Text)->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
  ASSERT_EQ(VA->GetActiveVertexCount(), 3);
  EXPECT_EQ(VA->GetVertices()[1], (tVector3{1, 0, -1e30f}));
  EXPECT_EQ(VA->GetVertices()[2], (tVector3{0, 1, 1e30f}));
}

// Exporters nest scenes in groups: an object inside 99 groups is read, one
// nested deeper (as in a file of endless "*GEOMOBJECT {" lines) is refused.
TEST_F(ASELoader, ReadsObjectsNestedInGroupsAndRefusesEndlessNesting) {
  // 99 groups with the object inside them make a depth of 100, the deepest that is read. One more
  // level would be refused.
  std::string Groups;
  for (int I = 0; I < 99; ++I) Groups += "*GROUP \"G" + std::to_string(I) + "\" {\r\n";
  std::string Text = Header + Materials + Groups + Object(0, 7);
  for (int I = 0; I < 99; ++I) Text += "}\r\n";
  tOGLMeshResource* Mesh = Load(Text);
  ASSERT_EQ(Mesh->GetLOD(1).GetTotalItems(), 1);
  EXPECT_EQ(Mesh->GetLOD(1).GetSubMesh(1)->LocalGeometryPool->GetVertices()[0].X, 7);
  std::string Endless = Header;
  for (int I = 0; I < 100000; ++I) Endless += "*GEOMOBJECT {\r\n";
  ExpectFatal([&] { Load(Endless, "endless"); },
              "An object nested 101 deep in groups and objects, more than the 100 the loader reads in "
              "meshes\\endless.ase, line 102\r\n");
}

// The real exports of the folder of test files.
std::string Assimp(const std::string& File) { return TestDataDir() + "/ase/assimp/" + File; }

// Exports by others use what this loader does not read: materials named
// after no shader file, meshes without texture coordinates, other encodings.
TEST_F(ASELoader, RealExportsAreRefusedWithAClearMessage) {
  SKIP_WITHOUT_TEST_DATA();
  // The texts are loaded under the default name, so the messages name meshes\m.ase and not the
  // export's own file.
  const struct {
    const char* File;
    const char* Message;
  } Cases[] = {
      {"ThreeCubesGreen.ASE", "Mesh faces without texture faces: face 0 has none in meshes\\m.ase"},
      {"ThreeCubesGreen_UTF16LE.ASE", "Not an *.ASE file ! meshes\\m.ase is UTF-16 text: save it as ASCII or UTF-8"},
      {"ThreeCubesGreen_UTF16BE.ASE", "Not an *.ASE file ! meshes\\m.ase is UTF-16 text: save it as ASCII or UTF-8"},
      {"UVTransform_ScaleUV2x_Rotate45.ASE", "names no shader file: there is no surface shader file QUAKQUAK ("},
      {"MotionCaptureROM.ase", "Mesh faces without texture faces: face 0 has none in meshes\\m.ase"},
      {"invalid_InvalidUVIndex.ase", "Texture face corner 7 is missing from the texture vertex list of 3 in meshes\\m.ase"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    const std::string Text = ReadFile(Assimp(C.File));
    // Stops if the export could not be read: an empty text would be refused as well, but for
    // having no header, which would hide the real cause.
    ASSERT_FALSE(Text.empty()) << C.File;
    ExpectFatal([&] { Load(Text); }, C.Message, C.File, AtRow(Row++));
  }
}

// Exports of objects without materials load, drawn in the default material.
TEST_F(ASELoader, RealExportsWithoutMaterialsLoadInTheDefaultMaterial) {
  SKIP_WITHOUT_TEST_DATA();
  int32_t Case = 0;
  for (const char* File : {"RotatingCube.ASE", "CameraRollAnimWithChildObject.ase"}) {
    tOGLMeshResource* Mesh = Load(ReadFile(Assimp(File)), "r" + std::to_string(++Case));
    // Without this check a mesh of no sub-meshes would pass, because the loop below would have
    // nothing to compare.
    ASSERT_GT(Mesh->GetLOD(1).GetTotalItems(), 0) << File;
    for (int32_t I = 1; I <= Mesh->GetLOD(1).GetTotalItems(); ++I)
      EXPECT_EQ(Mesh->GetLOD(1).GetSubMesh(I)->LocalShader, Resources->LoadShader("shaders\\default_material.shader"))
          << File;
  }
}

// The same export once its material names a shader file of the game.
TEST_F(ASELoader, ARealExportLoadsWhenItsMaterialNamesAShader) {
  SKIP_WITHOUT_TEST_DATA();
  std::string Text = ReadFile(Assimp("UVTransform_ScaleUV2x_Rotate45.ASE"));
  // The quotes belong to the search text, so the whole quoted name is replaced and not a longer
  // name that contains it.
  const std::string Name = "\"QuakQuak\"";
  // The replacement below needs a position that was found, so an export without this name fails
  // here instead of throwing.
  ASSERT_NE(Text.find(Name), std::string::npos);
  Text.replace(Text.find(Name), Name.size(), "\"shaders\\box.shader\"");
  tOGLMeshResource* Mesh = Load(Text);
  ASSERT_EQ(Mesh->GetLOD(1).GetTotalItems(), 1);
  tVertexArray* VA = Mesh->GetLOD(1).GetSubMesh(1)->LocalGeometryPool;
  EXPECT_EQ(VA->GetActiveVertexCount(), 3 * 32);  // its 32 faces, unwelded
  // Normals are optional in the vertex array, and a null pointer would mean that the export's own
  // normals were dropped.
  EXPECT_NE(VA->GetNormals(), nullptr);
}

}  // namespace
