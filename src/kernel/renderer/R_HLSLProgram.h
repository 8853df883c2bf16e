// tHLSLProgram: a GLSL program on the ARB shader-object interface. It loads a
// vertex and a fragment shader from text files, links them, finds once the
// uniforms the engine feeds (world time, camera, fog colour, the inverse of
// the drawn object's placement, the owner's vectors, the samplers) and sends
// their values each time its surface shader is applied. Info logs go to the
// log unchanged; a shader that does not compile or link is fatal, and so is
// one that declares an engine uniform with a type the engine cannot set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Shader.h"

class tHLSLProgram : public tShaderProgram {
public:
  void Init() override;
  void Done() override;
  void LoadVertexShaderFromFile(const std::string& FileName) override;
  void LoadFragmentShaderFromFile(const std::string& FileName) override;
  void Compile() override;
  void UseProgram() override;
  void SetupProgramsParams() override;
  void SetDeltaTex(const tVector4& V) override { DeltaTexCache = V; }
  void SetLocalParam(int32_t Index, const tVector4& V) override;
  void SetBinormals(const void* P) override { BinormalsPtr = P; }
  void SetTangents(const void* P) override { TangentsPtr = P; }
  // A compiled shader object of ShaderType from the text of FileName.
  uint32_t LoadShader(uint32_t ShaderType, const std::string& FileName);

  uint32_t VertexShader = 0;
  uint32_t FragmentShader = 0;
  uint32_t ProgramID = 0;
  std::vector<std::string> SourceFiles;  // the shaders' files, in the order loaded: the program's name in messages
  tVector4 DeltaTexCache = {};
  tVector4 LocalsCache[4] = {};
  const void* BinormalsPtr = nullptr;  // kept for the interface: the vertex arrays feed them as colours
  const void* TangentsPtr = nullptr;
  // Locations, -1 where the program does not declare the name.
  int32_t uWorldTime = -1, uCameraPos = -1, uDeltaTex = -1, uSceneFogColor = -1, uInvModelView = -1;
  int32_t uBinormals = -1, uTangents = -1;
  int32_t uLocals[4] = {-1, -1, -1, -1};
  int32_t Texture[4] = {-1, -1, -1, -1};

private:
  // Writes the info log of a shader or program object to the log and gives
  // back its first error line, for the message of a failed compile or link.
  std::string LogInfo(uint32_t Object);
  // The program's source files, joined by " + ".
  std::string SourceList() const;
  // Ends the program when an engine uniform is declared with another type
  // than the one its value is sent as (the call would fail at the first draw).
  void CheckEngineUniforms();
};
