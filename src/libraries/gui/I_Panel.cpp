/*
 * Holds a widget's one vertex array and hands it with a shader to the renderer. A subclass's Init
 * allocates the array and sets the shader; Update or FillRect then writes the corners, and Render
 * submits the pair. Two flags, not the pointers, record whether the array and the shader have been
 * set.
 */
#include "I_Panel.h"

#include "Globals.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "Utils.h"

Q_DEFINE_CLASS(tGUIPanel, tGUIView)

void tGUIPanel::Init(const std::string& Param) {
  tProcScope Trail(std::string(GetClass().Name) + ".Init(" + Param + ")");
  RefuseAbstract("tGUIPanel");
  tGUIView::Init(Param);
  BevelRadius = 4;
}

void tGUIPanel::Done() {
  tProcScope Trail("tGUIPanel.Done()");
  DeallocateGeometry();
  tGUIView::Done();
}

void tGUIPanel::RefuseAbstract(const char* ClassName) const {
  // Only an exact match is fatal: a subclass calling up to this Init has another name and passes.
  if (this->ClassName() == UpCaseStr(ClassName)) Logger->Fatal(std::string(ClassName) + " cann't be instantiated (abstract)");
}

tShaderResource* tGUIPanel::LoadShader(const std::string& FileName) {
  return static_cast<tShaderResource*>(Resources->LoadShader(FileName));
}

void tGUIPanel::SetupPanel(int32_t VertexCount, tPrimitive PrimType, const std::string& ShaderFile) {
  AllocateGeometry(VertexCount, PrimType);
  SetShader(LoadShader(ShaderFile));
}

void tGUIPanel::SetShader(tShaderResource* _Shader) {
  Shader = _Shader;
  ShaderLoaded = true;
}

void tGUIPanel::AllocateGeometry(int32_t VertexCount, tPrimitive PrimType) {
  // Lets a subclass allocate again with another vertex count without leaking the array its base
  // class made.
  DeallocateGeometry();
  Geometry = Engine->Renderer->VertexArrayManager->AllocateVA(VertexCount, 3, GN_FALSE, PrimType);
  GeometryAllocated = true;
}

void tGUIPanel::DeallocateGeometry() {
  if (!GeometryAllocated) return;
  tQObject::DisposeObject(Geometry);
  // The pointer keeps its old value, so this flag is what prevents a second dispose.
  GeometryAllocated = false;
}

void tGUIPanel::Update() {
  tProcScope Trail("tGUIPanel.Update(" + ClassName() + ")");
  if (!GeometryAllocated) Logger->Fatal("Geometry isn't allocated");
  if (!ShaderLoaded) Logger->Fatal("Shader isn't loaded");
  Engine->Renderer->GeometryServer->CreateBevelRect(Geometry, static_cast<float>(X), static_cast<float>(Y),
                                                    static_cast<float>(X1), static_cast<float>(Y1), 0,
                                                    static_cast<float>(BevelRadius));
}

// Writes into the held array, so AllocateGeometry must have run first.
void tGUIPanel::FillRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  Engine->Renderer->GeometryServer->CreateRect(Geometry, static_cast<float>(Left), static_cast<float>(Top),
                                               static_cast<float>(Right), static_cast<float>(Bottom), 0);
}

void tGUIPanel::Render() { Engine->Renderer->AddBuffer(Geometry, Shader); }
