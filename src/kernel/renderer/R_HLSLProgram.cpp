/*
 * Builds a GLSL program from shader files and feeds it the engine's values. The shaders are loaded
 * first; Compile then attaches and links them, checks the declared uniform types and records the
 * locations. UseProgram binds the program and sends the values through SetupProgramsParams, which
 * skips each uniform whose location is -1. The setters only store into caches, so a new value
 * reaches GL at the next SetupProgramsParams. A failed compile, link or type check goes to
 * Logger->Fatal.
 */
#include "R_HLSLProgram.h"

#include <algorithm>
#include <memory>

#include "Globals.h"
#include "M_Matrix.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_World.h"
#include "R_GLEntryPoints.h"
#include "Utils.h"

namespace {

// The uniforms the engine sets and the one type its call for each can set.
// The samplers are set with glUniform1i, which takes every sampler kind.
struct tEngineUniform {
  const char* Name;
  GLenum Type;
};
// Must agree with the glUniform calls in SetupProgramsParams and Compile: CameraPos is sent with
// glUniform4fARB, so it stands here as a vec4. A uniform added there needs its entry here to be
// checked.
constexpr tEngineUniform EngineUniforms[] = {
    {"WorldTime", GL_FLOAT},          {"CameraPos", GL_FLOAT_VEC4_ARB}, {"DeltaTex", GL_FLOAT_VEC4_ARB},
    {"SceneFogColor", GL_FLOAT_VEC4_ARB}, {"InvModelView", GL_FLOAT_MAT4_ARB},
    {"local0", GL_FLOAT_VEC4_ARB},    {"local1", GL_FLOAT_VEC4_ARB},    {"local2", GL_FLOAT_VEC4_ARB},
    {"local3", GL_FLOAT_VEC4_ARB},    {"Texture0", GL_SAMPLER_2D_ARB},  {"Texture1", GL_SAMPLER_2D_ARB},
    {"Texture2", GL_SAMPLER_2D_ARB},  {"Texture3", GL_SAMPLER_2D_ARB},
};

// The sampler codes are consecutive, so a range test also covers the shadow and rectangle kinds
// that TypeName does not list.
bool IsSampler(GLenum Type) { return Type >= GL_SAMPLER_1D_ARB && Type <= GL_SAMPLER_2D_RECT_SHADOW_ARB; }

// The GLSL name of a uniform type, as a shader's author wrote it.
std::string TypeName(GLenum Type) {
  struct tTypeName {
    GLenum Type;
    const char* Name;
  };
  static constexpr tTypeName Names[] = {
      {GL_FLOAT, "float"},          {GL_FLOAT_VEC2_ARB, "vec2"},      {GL_FLOAT_VEC3_ARB, "vec3"},
      {GL_FLOAT_VEC4_ARB, "vec4"},  {GL_INT, "int"},                  {GL_INT_VEC2_ARB, "ivec2"},
      {GL_INT_VEC3_ARB, "ivec3"},   {GL_INT_VEC4_ARB, "ivec4"},       {GL_BOOL_ARB, "bool"},
      {GL_BOOL_VEC2_ARB, "bvec2"},  {GL_BOOL_VEC3_ARB, "bvec3"},      {GL_BOOL_VEC4_ARB, "bvec4"},
      {GL_FLOAT_MAT2_ARB, "mat2"},  {GL_FLOAT_MAT3_ARB, "mat3"},      {GL_FLOAT_MAT4_ARB, "mat4"},
      {GL_SAMPLER_1D_ARB, "sampler1D"}, {GL_SAMPLER_2D_ARB, "sampler2D"}, {GL_SAMPLER_3D_ARB, "sampler3D"},
      {GL_SAMPLER_CUBE_ARB, "samplerCube"},
  };
  for (const tTypeName& N : Names) {
    if (N.Type == Type) return N.Name;
  }
  return IsSampler(Type) ? "a sampler" : "type 0x" + HexStr(Type, 4);
}

}  // namespace

void tHLSLProgram::Init() { tShaderProgram::Init(); }

void tHLSLProgram::LoadVertexShaderFromFile(const std::string& FileName) {
  VertexShader = LoadShader(GL_VERTEX_SHADER_ARB, FileName);
  SourceFiles.push_back(FileName);
}

void tHLSLProgram::LoadFragmentShaderFromFile(const std::string& FileName) {
  FragmentShader = LoadShader(GL_FRAGMENT_SHADER_ARB, FileName);
  SourceFiles.push_back(FileName);
}

// Needs a linked program, since only linking yields the list of active uniforms. Names outside the
// table are left alone, and a uniform the linker dropped as unused is not checked.
void tHLSLProgram::CheckEngineUniforms() {
  GLint Count = 0;
  GL.glGetObjectParameterivARB(ProgramID, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &Count);
  for (GLint I = 0; I < Count; ++I) {
    GLcharARB Buffer[256] = {};
    GLint Size = 0;
    GLenum Type = 0;
    GL.glGetActiveUniformARB(ProgramID, I, sizeof(Buffer), nullptr, &Size, &Type, Buffer);
    std::string Name = Buffer;
    // "local0[0]" becomes "local0"; without a bracket, find gives npos and substr keeps the whole
    // name.
    Name = Name.substr(0, Name.find('['));  // an array is reported as its first element
    for (const tEngineUniform& U : EngineUniforms) {
      if (Name != U.Name) continue;
      // A sampler entry accepts each sampler kind: Texture1 as samplerCube passes, Texture1 as
      // vec4 is fatal. Other entries need the exact type, so CameraPos as vec3 is fatal.
      const bool Fits = Type == U.Type || (U.Type == GL_SAMPLER_2D_ARB && IsSampler(Type));
      if (Fits) continue;
      Logger->Fatal("Uniform " + Name + " of the program " + SourceList() + " is declared " + TypeName(Type) +
                    ", the engine sets it as " + TypeName(U.Type));
    }
  }
}

std::string tHLSLProgram::LogInfo(uint32_t Object) {
  GLint Length = 0;
  GL.glGetObjectParameterivARB(Object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &Length);
  // The length includes the terminating zero, so 0 means there is no log at all.
  if (Length <= 0) return {};
  auto Info = std::make_unique<char[]>(Length);
  GL.glGetInfoLogARB(Object, Length, nullptr, Info.get());
  Logger->Log(Info.get());
  // The first line that the driver calls an error, else its first line.
  const std::string Text = Info.get();
  std::string First;
  for (size_t At = 0; At < Text.size();) {
    // The min turns npos into the text's end, so a last line without a newline is still read. For
    // "a\nb" the ends are 1 and 3; At then becomes 4 and the loop stops.
    const size_t End = std::min(Text.find('\n', At), Text.size());
    const std::string Line = Trim(Text.substr(At, End - At));
    // Blank lines leave First empty, so it becomes the first line with text in it.
    if (First.empty()) First = Line;
    if (UpCaseStr(Line).find("ERROR") != std::string::npos) return Line;
    At = End + 1;
  }
  return First;
}

std::string tHLSLProgram::SourceList() const {
  std::string Program;
  for (const std::string& File : SourceFiles) Program += (Program.empty() ? "" : " + ") + File;
  return Program;
}

uint32_t tHLSLProgram::LoadShader(uint32_t ShaderType, const std::string& FileName) {
  tProcScope Trail("tHLSLProgram.LoadShader(" + FileName + ")");
  const std::unique_ptr<char[]> Text = FileSystem->LoadTextFile(FileName);
  // Catches an error left by earlier GL calls, which would otherwise be blamed on this shader by
  // the check at the end.
  Engine->Renderer->CheckError();
  const GLhandleARB H = GL.glCreateShaderObjectARB(ShaderType);
  const GLcharARB* Source = Text.get();
  // Null lengths tell GL that the source ends at its zero byte. GL copies the text, so it may be
  // freed on return.
  GL.glShaderSourceARB(H, 1, &Source, nullptr);
  GL.glCompileShaderARB(H);
  GLint Status = 0;
  GL.glGetObjectParameterivARB(H, GL_OBJECT_COMPILE_STATUS_ARB, &Status);
  // Read before the status is tested, so that warnings of a successful compile reach the log too.
  const std::string Error = LogInfo(H);
  if (!Status) Logger->Fatal("Shader wasn't compiled: " + FileName + ": " + Error + ReadingPlace());
  Logger->Log("Checking GL state");
  Engine->Renderer->CheckError();
  return H;
}

void tHLSLProgram::Compile() {
  tProcScope Trail("tHLSLProgram.Compile()");
  ProgramID = GL.glCreateProgramObjectARB();
  // A handle of 0 means no shader was loaded for that stage, and nothing is attached for it.
  if (VertexShader) GL.glAttachObjectARB(ProgramID, VertexShader);
  if (FragmentShader) GL.glAttachObjectARB(ProgramID, FragmentShader);
  Logger->Log("Linking program...");
  GL.glLinkProgramARB(ProgramID);
  GLint Status = 0;
  GL.glGetObjectParameterivARB(ProgramID, GL_OBJECT_LINK_STATUS_ARB, &Status);
  const std::string Error = LogInfo(ProgramID);
  if (!Status) Logger->Fatal("Shader wasn't linked: " + SourceList() + ": " + Error);
  Engine->Renderer->CheckError();
  CheckEngineUniforms();
  Logger->Log("Retriving uniforms locations...");
  // glUniform calls act on the program in use, so it must be bound for the sampler assignments
  // below. The locations hold until the program is linked again.
  GL.glUseProgramObjectARB(ProgramID);
  uWorldTime = GL.glGetUniformLocationARB(ProgramID, "WorldTime");
  uCameraPos = GL.glGetUniformLocationARB(ProgramID, "CameraPos");
  uDeltaTex = GL.glGetUniformLocationARB(ProgramID, "DeltaTex");
  uSceneFogColor = GL.glGetUniformLocationARB(ProgramID, "SceneFogColor");
  uInvModelView = GL.glGetUniformLocationARB(ProgramID, "InvModelView");
  uBinormals = GL.glGetAttribLocationARB(ProgramID, "Binormals");
  uTangents = GL.glGetAttribLocationARB(ProgramID, "Tangents");
  for (int32_t I = 0; I < 4; ++I) {
    uLocals[I] = GL.glGetUniformLocationARB(ProgramID, ("local" + Int2Str(I)).c_str());
    Texture[I] = GL.glGetUniformLocationARB(ProgramID, ("Texture" + Int2Str(I)).c_str());
  }
  // The samplers are fixed: TextureN reads texture unit N.
  for (int32_t I = 0; I < 4; ++I) {
    // Uniform values stay with the program object, so setting the samplers once after linking is
    // enough.
    if (Texture[I] >= 0) GL.glUniform1iARB(Texture[I], I);
  }
  GL.glUseProgramObjectARB(0);
  Engine->Renderer->CheckError();
}

// The binding comes first because SetupProgramsParams writes to whichever program is in use.
void tHLSLProgram::UseProgram() {
  GL.glUseProgramObjectARB(ProgramID);
  SetupProgramsParams();
}

void tHLSLProgram::SetupProgramsParams() {
  // The camera is fetched only for a program that uses it. Where there is none, the position falls
  // back to the origin and the view to identity.
  const bool NeedsCamera = uCameraPos >= 0 || uInvModelView >= 0;
  tCamera* Camera = NeedsCamera && Engine ? Engine->GetWorld()->GetCamera() : nullptr;
  if (uCameraPos >= 0) {
    const tVector3 P = Camera ? Camera->GetCameraPosition() : tVector3{0, 0, 0};
    GL.glUniform4fARB(uCameraPos, P.X, P.Y, P.Z, 1);
  }
  if (uInvModelView >= 0) {
    tMatrix4 ModelView;
    GL.glGetFloatv(GL_MODELVIEW_MATRIX, ModelView.Data());
    const tMatrix4 View = Camera ? Camera->GetViewingTransformation() : Identity_Matrix4;
    // GL's modelview is the object's placement followed by the camera's view. Multiplying by the
    // inverse view removes the camera, and the outer inverse leads from world space to object
    // space: for an object moved to (10, 0, 0), the world point (12, 0, 0) becomes (2, 0, 0). The
    // object's placement must therefore be on the modelview stack when this runs.
    const tMatrix4 Inverse = InverseMatrix4_TR(ModelView * InverseMatrix4_TR(View));
    // GL_FALSE because the elements are already in the order in which glGetFloatv delivered them.
    GL.glUniformMatrix4fvARB(uInvModelView, 1, GL_FALSE, Inverse.Data());
  }
  if (uWorldTime >= 0) GL.glUniform1fARB(uWorldTime, Engine->GetWorld()->GetWorldTime());
  if (uDeltaTex >= 0) GL.glUniform4fARB(uDeltaTex, DeltaTexCache.X, DeltaTexCache.Y, DeltaTexCache.Z, DeltaTexCache.W);
  for (int32_t I = 0; I < 4; ++I) {
    const tVector4& L = LocalsCache[I];
    if (uLocals[I] >= 0) GL.glUniform4fARB(uLocals[I], L.X, L.Y, L.Z, L.W);
  }
  if (uSceneFogColor >= 0) {
    const tVector4 Fog = Engine->Renderer->GetFogColor();
    // The fog colour's own fourth component is dropped and 1 sent instead.
    GL.glUniform4fARB(uSceneFogColor, Fog.X, Fog.Y, Fog.Z, 1);
  }
}

// Index runs from 0 to 3 and selects local0 to local3. A vector never set is sent as zeros.
void tHLSLProgram::SetLocalParam(int32_t Index, const tVector4& V) {
  Logger->Guard(Index >= 0 && Index <= 3, "Invalid Local index");
  LocalsCache[Index] = V;
}

void tHLSLProgram::Done() {
  Engine->Renderer->CheckError();
  // Deleting the program detaches its shaders, so the next two calls can free them. GL ignores a
  // handle of 0, which covers a stage that was not loaded.
  GL.glDeleteObjectARB(ProgramID);
  GL.glDeleteObjectARB(VertexShader);
  GL.glDeleteObjectARB(FragmentShader);
  Engine->Renderer->CheckError();
  tShaderProgram::Done();
}
