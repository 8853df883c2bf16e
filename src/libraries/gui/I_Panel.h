// tGUIPanel: the base of every visible widget. It owns one vertex array and
// draws it with one surface shader (a shared resource); its Update rebuilds
// the array as a rectangle with bevelled corners over the region. The class
// itself is abstract: only its subclasses are made.
#pragma once

#include <cstdint>
#include <string>

#include "I_View.h"
#include "R_Types.h"

class tShaderResource;
class tVertexArray;

class tGUIPanel : public tGUIView {
  Q_CLASS(tGUIPanel, tGUIView)
public:
  // Made as exactly tGUIPanel it is fatal "tGUIPanel cann't be instantiated (abstract)".
  void Init(const std::string& Param) override;
  // Releases the geometry, then the view goes.
  void Done() override;
  // Draws the geometry with the shader.
  void Render() override;
  // The bevelled rectangle; fatal without geometry or shader.
  void Update() override;
  bool IsRegionDraggable() override { return false; }
  bool IsRegionSizeable() override { return false; }

  virtual void SetShader(tShaderResource* _Shader);
  // Releases any held array, then allocates one of VertexCount vertices.
  virtual void AllocateGeometry(int32_t VertexCount, tPrimitive PrimType);
  virtual void DeallocateGeometry();
  virtual void SetBevelRadius(int32_t _BevelRadius) { BevelRadius = _BevelRadius; }

  // What the concrete widgets' Init do: the geometry, and the shader file loaded as the panel's shader.
  void SetupPanel(int32_t VertexCount, tPrimitive PrimType, const std::string& ShaderFile);
  // Fills the geometry with a plain rectangle from (Left, Top) to (Right, Bottom), screen pixels.
  void FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  tShaderResource* GetShader() const { return Shader; }
  tVertexArray* GetGeometry() const { return Geometry; }
  int32_t GetBevelRadius() const { return BevelRadius; }

protected:
  // Fatal "<Class> cann't be instantiated (abstract)" when this object is exactly of class ClassName.
  void RefuseAbstract(const char* ClassName) const;
  // A shader of the resources manager by file name.
  static tShaderResource* LoadShader(const std::string& FileName);

  bool GeometryAllocated = false;
  bool ShaderLoaded = false;
  int32_t BevelRadius = 4;
  tShaderResource* Shader = nullptr;
  tVertexArray* Geometry = nullptr;
};
