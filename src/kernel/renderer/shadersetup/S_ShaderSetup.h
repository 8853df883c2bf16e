// The reader side of a surface shader. tShaderFields gives a new shader its
// defaults and owns its feedback context and program. tShaderSetup receives
// the sections and parameters of a QSS script (the XQML visit) and fills the
// shader's fields; at the end of the load it loads the named textures and
// compiles the program. tMapArray maps a section path ("SURFACESHADER
// TEXTURE ANIMATE") to the operation that accepts its parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "O_Shader.h"

class tShaderSetup;

using tAcceptorProc = void (tShaderSetup::*)(const std::string& ParamName, const std::string& ParamValue);

class tMapArray : public tPlainObject {
public:
  static constexpr size_t MaxKeys = 100;

  void Init() { Keys.clear(); }
  // A present key gets the new acceptor; a new one is refused past MaxKeys.
  void SetKey(const std::string& Key, tAcceptorProc Acceptor);
  // The acceptor of Key, or nil when it is absent.
  tAcceptorProc GetKey(const std::string& Key) const;

private:
  struct tMapKey {
    std::string Key;
    tAcceptorProc Value;
  };
  std::vector<tMapKey> Keys;
};

class tShaderFields : public tShaderResource {
  Q_CLASS(tShaderFields, tShaderResource)
public:
  void Init() override;
  // Disposes the feedback context, then the program.
  void Done() override;
};

// One row of an enumeration table of the scripts: a GL name and its value.
struct tLookupPair {
  const char* Name;
  uint32_t Index;
};

class tShaderSetup : public tShaderFields {
  Q_CLASS(tShaderSetup, tShaderFields)
public:
  static constexpr int32_t MaxTextureUnits = 4;
  static constexpr int32_t MaxFrames = 32;
  static constexpr uint32_t InvalidEnum = 0x500;  // GL_INVALID_ENUM

  void Init() override;
  void Done() override;
  void BeginSection(const std::string& Name) override;
  void EndSection(const std::string& Name) override;
  void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) override;
  void EndLoad() override;

  // The value of the first row named exactly Name, else InvalidEnum.
  template <size_t N>
  static uint32_t Lookup(const std::string& Name, const tLookupPair (&Table)[N]);

  virtual void Accept_EnableDisable(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_SurfaceShader(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_Texture(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_TextureAnimate(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_Enable(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_Disable(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_Blend(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_PointSprite(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_ShaderProgram(const std::string& ParamName, const std::string& ParamValue);
  virtual void Accept_Animate(const std::string& ParamName, const std::string& ParamValue);

  // The frame file names of each texture unit (empty: unused), frame N at N - 1.
  std::string TexturesDesc[MaxTextureUnits][MaxFrames];
  // The line of each unit that last named its files (FILE or ITERATETEXTURES)
  // and that line as written, for the messages of a file that cannot be loaded.
  int32_t TexturesLine[MaxTextureUnits] = {};
  std::string TexturesItem[MaxTextureUnits];
  int32_t CurrentTextureUnit = -1;
  std::string Section;  // the open section names, joined by one blank
  bool EnableDisable = false;
  tMapArray* Acceptors = nullptr;

private:
  // Fatal with Message, then the file, the line, the section and the item
  // being read.
  [[noreturn]] void Refuse(const std::string& Message);

  std::string Item;  // what is being read, as written: "NAME value" or "section NAME"
};
