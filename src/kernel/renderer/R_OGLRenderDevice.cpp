#include "R_OGLRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "Globals.h"
#include "M_Matrix.h"
#include "M_Trans.h"
#include "O_Engine.h"
#include "O_FeedbackContext.h"
#include "O_GeometryServer.h"
#include "O_Font.h"
#include "O_INIFile.h"
#include "O_LightSource.h"
#include "O_Linker.h"
#include "O_Mesh.h"
#include "O_OSRenderingLayer.h"
#include "O_OutputDevice.h"
#include "O_RenderingContext.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_Texture.h"
#include "O_VertexArray.h"
#include "O_Viewport.h"
#include "R_Colors.h"
#include "R_FeedbackContext.h"
#include "R_Frame.h"
#include "R_FrustumCuller.h"
#include "R_GLEntryPoints.h"
#include "R_GLULibrary.h"
#include "R_HLSLProgram.h"
#include "R_OpenGLExtensions.h"
#include "R_ScreenCapture.h"
#include "R_VertexArrays.h"
#include "Utils.h"

Q_DEFINE_CLASS(tOGLRenderDevice, tRenderDevice)

// The vertex arrays' primitives are handed to GL as they are: they must be its mode codes.
static_assert(PRIM_TRIANGLES == GL_TRIANGLES && PRIM_TRIANGLE_STRIP == GL_TRIANGLE_STRIP && PRIM_QUADS == GL_QUADS &&
              PRIM_POLYGON == GL_POLYGON);

namespace {

// Texts are drawn this far below their Y: Y is the top of the line, the
// raster position its baseline.
constexpr float TextBaseline = 40.0f;
constexpr uint32_t FirstGlyph = 32;
// The statistics' last line is drawn at this Y above the window's bottom: its
// glyphs reach about 44 pixels below the Y of their line.
constexpr float StatsBottomMargin = 32.0f;

// Writes Label and Value (in the to_chars Format given) into Line, in place:
// the line keeps its buffer from frame to frame.
template <class T, class... tFormat>
void WriteStatsLine(std::string& Line, const char* Label, T Value, tFormat... Format) {
  char Digits[400];  // the longest double in fixed point with one decimal
  const auto R = std::to_chars(Digits, Digits + sizeof Digits, Value, Format...);
  Line.assign(Label).append(Digits, R.ec == std::errc() ? R.ptr : Digits);
}

// What the resources manager's creators get: new, empty objects of the
// classes named here, made by the linker (a class not registered ends the
// program with the linker's own message).
template <class T>
T* InstantiateEmpty(const char* ClassName) {
  return Linker->InstantiateAs<T>(ClassName, "");
}

}  // namespace

void tOGLRenderDevice::Init() {
  tRenderDevice::Init();
  // The GL library is the one SDL loaded for the viewport's window; the
  // count keeps it loaded for the device's life.
  const bool GLLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  Logger->Guard(GLLoaded && LoadGLEntryPoints(), "OpenGL Initialization Failed.");
  Frustum = new tFrustumCuller;
  Frustum->Init();
  WireFrame = false;
  ShowStats = true;
  ActiveLights = 0;
  Registrations.AddVars({{"WireFrame", &WireFrame}, {"ShowStats", &ShowStats}});
  Logger->Guard(LoadGLULibrary(), "InitGLU() failed");
  ScreenShot = nullptr;
  DefaultRenderingTarget = nullptr;
  ORL = nullptr;
  EmptyShader = nullptr;
}

void tOGLRenderDevice::Done() {
  tProcScope Trail("tOGLRenderDevice.Done()");
  DonePlain(Frustum);
  if (VertexArrayManager) DisposeObject(VertexArrayManager);  // none when no context was made
  Registrations.TakeBack();
  tRenderDevice::Done();
  SDL_GL_UnloadLibrary();
}

bool tOGLRenderDevice::CreateRenderingContext(tViewport* TargetViewport) {
  tProcScope Trail("tOGLRenderDevice.CreateRenderingContext()");
  if (ContextExist) DestroyRenderingContext();

  Logger->Guard(TargetViewport, "Viewport isn't assigned");
  Viewport = TargetViewport;
  // The rendering layer, the target and the geometry server are the classes engine.ini names.
  Logger->Guard(EngineINI, "EngineINI isn't assigned");

  ORL = Linker->InstantiateConfigured<tOSRenderingLayer>("Renderer", "OSRenderingLayer");
  DefaultRenderingTarget = Linker->InstantiateConfigured<tRenderingTarget>("Renderer", "PrimaryRenderingTarget");
  DefaultRenderingTarget->AttachToViewport(Viewport);
  DefaultRenderingTarget->MakeCurrent();
  // The engine checked the window against the displays; the driver may draw on less.
  GLint Largest[2] = {0, 0};
  GL.glGetIntegerv(GL_MAX_VIEWPORT_DIMS, Largest);
  const int32_t W = Viewport->GetViewportWidth(), H = Viewport->GetViewportHeight();
  if (W > Largest[0] || H > Largest[1])
    Logger->Fatal("ScreenWidth x ScreenHeight is " + Int2Str(W) + " x " + Int2Str(H) + ", larger than the " +
                  Int2Str(Largest[0]) + " x " + Int2Str(Largest[1]) + " of the OpenGL driver's GL_MAX_VIEWPORT_DIMS");

  OpenGLExt = NewObject<tOpenGLExtensions>();

  Logger->Log("Setting up viewport params...");
  SetViewport(0, 0, Viewport->GetViewportWidth(), Viewport->GetViewportHeight());
  GL.glEnable(GL_NORMALIZE);
  GL.glClearDepth(1.0);
  GL.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

  Logger->Guard(Viewport->GetViewportHeight() > 0, "Division by zero: ViewportHeight=0");

  Logger->Log("Setting up default FOV...");
  SetFOV(90.0f);
  ContextExist = true;

  Logger->Log("Setting up primary rendering target...");
  DefaultFrame = NewObject<tFrame>();

  // The manager lives as long as the device: the arrays it made keep its
  // common indices across a rebuilt context.
  Logger->Log("Setting up vertex arrays manager...");
  if (OpenGLExt->VBOSupported()) {
    Logger->Log("Using VBO-optimized VA manager");
    if (!VertexArrayManager) VertexArrayManager = NewObject<tVBOVertexArrayManager>();
  } else {
    Logger->Log("Using default VA manager");
    if (!VertexArrayManager) VertexArrayManager = NewObject<tStdVertexArrayManager>();
  }
  Logger->Log("Setting up geometry server...");
  GeometryServer = Linker->InstantiateConfigured<tGeometryServer>("Renderer", "GeometryServer");

  Logger->Log("Allocating default font...");
  DefaultFont = CreateFont(" \"" + EngineINI->GetValue("Console", "Font") + "\" 8 " + Int2Str(16));
  DefaultRenderingTarget->MakeCurrent();

  ScreenShot = NewObject<tOGLScreenCaptureDevice>();

  // Every frame begins with the empty shader's state, so a frame always has a
  // shader to compare the next one with.
  Logger->Log("Almost done...");
  EmptyShader = static_cast<tShaderResource*>(Resources->LoadShader("shaders\\empty.shader"));
  // The empty shader is the state each frame and each text begins with, not
  // a surface that is drawn: a turn there has nothing of its own to turn and
  // would move the scene's matrices, so it is refused.
  if (EmptyShader->Animation != VA_NONE)
    Logger->Fatal("shaders\\empty.shader may not animate: it is the state every frame begins with (remove its "
                  "ANIMATE section)");

  SetFogColor(QC_BLACK);

  // The warm-up frame: one frame through every path, without the overlay.
  BeginFrame(QRT_BACKBUFFER);
  const int32_t Width = Viewport->GetViewportWidth(), Height = Viewport->GetViewportHeight();
  AddTextString(static_cast<float>((Width - 192) / 2), static_cast<float>(Height / 2 - 16),
                "Warming up the caches...", &QC_WHITE);
  ShowStats = false;
  EndFrame();
  ShowStats = true;
  return true;
}

void tOGLRenderDevice::DestroyRenderingContext() {
  if (!ContextExist) return;
  tProcScope Trail("tOGLRenderDevice.DestroyRenderingContext()");
  DisposeObject(OpenGLExt);
  DisposeObject(ORL);
  DisposeObject(DefaultFont);
  DisposeObject(DefaultFrame);
  DisposeObject(GeometryServer);
  DisposeObject(DefaultRenderingTarget);
  DisposeObject(ScreenShot);
  ContextExist = false;
}

void tOGLRenderDevice::SetFOV(float FOV) {
  CurrentFOV = FOV;
  const float Width = static_cast<float>(Viewport->GetViewportWidth());
  const float Height = static_cast<float>(Viewport->GetViewportHeight());
  CurrentPerspective = M_Perspective(FOV, Width / Height, NearPlane, FarPlane);
  CurrentOrtho = M_Ortho2D(0, Width, Height, 0);
}

void tOGLRenderDevice::SetProjection(tProjection Proj) {
  switch (Proj) {
    case QPR_ORTHOGRAPHIC: MProjection_Matrix = CurrentOrtho; break;
    case QPR_PERSPECTIVE: MProjection_Matrix = CurrentPerspective; break;
    default: Logger->Fatal("Unknown projection type: " + Int2Str(Proj));
  }
  GLint MatrixMode = GL_MODELVIEW;
  GL.glGetIntegerv(GL_MATRIX_MODE, &MatrixMode);
  GL.glMatrixMode(GL_PROJECTION);
  GL.glLoadMatrixf(MProjection_Matrix.Data());
  GL.glMatrixMode(static_cast<GLenum>(MatrixMode));
}

void tOGLRenderDevice::SetViewport(int32_t X, int32_t Y, int32_t X1, int32_t Y1) { GL.glViewport(X, Y, X1, Y1); }

tTextureResource* tOGLRenderDevice::CreateTexture(tTextureType Type) {
  tProcScope Trail("tOGLRenderDevice.CreateTexture()");
  switch (Type) {
    case Q_TEXTURE_2D: return InstantiateEmpty<tTextureResource>("t2DTexture");
    case Q_TEXTURE_3D: return InstantiateEmpty<tTextureResource>("t3DTexture");
    case Q_TEXTURE_CUBE_MAP: return InstantiateEmpty<tTextureResource>("tCubeTexture");
    default: Logger->Fatal("Unknown texture type");
  }
}

tTextureSizeLimit tOGLRenderDevice::TextureSizeLimit(tTextureType Type) {
  const struct {
    GLenum Limit;
    const char* Name;
  } Kinds[] = {{GL_MAX_TEXTURE_SIZE, "GL_MAX_TEXTURE_SIZE"},
               {GL_MAX_3D_TEXTURE_SIZE, "GL_MAX_3D_TEXTURE_SIZE"},
               {GL_MAX_CUBE_MAP_TEXTURE_SIZE, "GL_MAX_CUBE_MAP_TEXTURE_SIZE"}};
  const auto& Kind = Kinds[Type];
  GLint Size = 0;
  GL.glGetIntegerv(Kind.Limit, &Size);
  return {Size, Kind.Name};
}

tMeshResource* tOGLRenderDevice::CreateMesh() { return InstantiateEmpty<tMeshResource>("tOGLMeshResource"); }

tShaderResource* tOGLRenderDevice::CreateShader() { return InstantiateEmpty<tShaderResource>("tOGLShaderResource"); }

// A GLSL program is a plain object: made here, owned by its surface shader.
tShaderProgram* tOGLRenderDevice::CreateShaderProgram() {
  auto* Program = new tHLSLProgram;
  Program->Init();
  return Program;
}

tQueryFeedbackContext* tOGLRenderDevice::AllocateOcclusionQueryFC() { return NewObject<tOCFeedbackContext>(); }

tFont* tOGLRenderDevice::CreateFont(const std::string& FontParams) {
  tProcScope Trail("tOGLRenderDevice.CreateFont(" + FontParams + ")");
  const uint32_t Base = GL.glGenLists(FontGlyphs);
  tFont* Font = Linker->InstantiateConfigured<tFont>("GUI", "FontManipulator", FontParams);
  ORL->UseFontBitmaps(Viewport->GetDeviceContext(), FirstGlyph, FontGlyphs, Base);
  // The same glyphs for the atlas the device draws texts with; one the OS
  // layer cannot render stays empty, as its display list does.
  std::vector<tGlyphBitmap> Glyphs(FontGlyphs);
  for (uint32_t I = 0; I < FontGlyphs; ++I)
    if (!ORL->GetFontBitmap(Viewport->GetDeviceContext(), FirstGlyph + I, Glyphs[I])) Glyphs[I] = {};
  Atlases[Base].Init(Glyphs);
  GL.glFinish();
  Font->SetFontID(Base);
  return Font;
}

void tOGLRenderDevice::DeleteFont(tFont* Font) {
  GL.glDeleteLists(Font->GetFontID(), FontGlyphs);
  const auto Atlas = Atlases.find(Font->GetFontID());
  if (Atlas == Atlases.end()) return;
  Atlas->second.Done();
  Atlases.erase(Atlas);
}

uint32_t tOGLRenderDevice::GetDefaultFontID() { return DefaultFont->GetFontID(); }

intptr_t tOGLRenderDevice::GetPrimaryRenderingContext() { return DefaultRenderingTarget->GetRenderingContext(); }

void tOGLRenderDevice::ForceFixedPipeline() { GL.glUseProgramObjectARB(0); }

void tOGLRenderDevice::SetFogColor(const tVector4& Color) { DefaultFrame->PendingFogColor = Color; }

tVector4 tOGLRenderDevice::GetFogColor() { return DefaultFrame->FogColor; }

void tOGLRenderDevice::CheckError() {
  static const char* const Names[] = {"GL_INVALID_ENUM",    "GL_INVALID_VALUE",    "GL_INVALID_OPERATION",
                                      "GL_STACK_OVERFLOW",  "GL_STACK_UNDERFLOW",  "GL_OUT_OF_MEMORY"};
  const GLenum Error = GL.glGetError();
  if (Error == GL_NO_ERROR) return;
  std::string Msg = "OpenGL error: " + Int2Str(static_cast<int32_t>(Error));
  if (Error >= GL_INVALID_ENUM && Error <= GL_OUT_OF_MEMORY)
    Msg += std::string(" (") + Names[Error - GL_INVALID_ENUM] + ")";
  Logger->Fatal(Msg);
}

// ---- Frames ------------------------------------------------------------------

void tOGLRenderDevice::BeginFrame(tRenderTarget Target) {
  tRenderDevice::BeginFrame(Target);
  MaskValue = 0;
  DefaultFrame->BeginFrame(WireFrame);
  DefaultFrame->SetState(EmptyShader);
}

void tOGLRenderDevice::EndFrame() {
  // A name made once: a frame allocates nothing for its trail.
  static const std::string TrailName = "tOGLRenderDevice.EndFrame()";
  tProcScope Trail(TrailName);
  CheckError();
  DefaultFrame->EndFrame();
  if (ShowStats) {
    const int64_t Triangles = TrianglesRendered();
    // A device drawing without the engine (a tool, a test) has no tick rate.
    const double TickRate = Engine ? Engine->CurrentTickRate : 0.0;
    WriteStatsLine(StatsLines[0], "Triangles  : ", Triangles);
    WriteStatsLine(StatsLines[1], "Lights     : ", ActiveLights);
    WriteStatsLine(StatsLines[2], "MTriang/sec: ", Triangles * 0.000001 * TickRate, std::chars_format::fixed, 1);
    // At the window's bottom left, clear of the console's messages and its
    // drop-down view at the top; each line over a dark shadow, so it reads
    // on a bright sky as on the night.
    const float Bottom = static_cast<float>(Viewport ? Viewport->GetViewportHeight() : 0) - StatsBottomMargin;
    for (int32_t I = 0; I < 3; ++I) {
      const float Y = Bottom - 16.0f * static_cast<float>(3 - I);
      AddTextString(1, Y + 1, StatsLines[I], &QC_BLACK);
      AddTextString(0, Y, StatsLines[I], &QC_WHITE);
    }
  }
  BeginTextDrawing();
  GL.glLoadIdentity();
  GL.glPushAttrib(GL_ENABLE_BIT);
  GL.glDisable(GL_DEPTH_TEST);
  // The texts in one font one after another are drawn in one call.
  tGlyphAtlas* Queued = nullptr;
  for (int32_t I = 0; I < DefaultFrame->TotalTextStrings; ++I) {
    const tTextString& T = DefaultFrame->TextStrings[I];
    tGlyphAtlas* Atlas = QueueText(T.TextString, T.X, T.Y, T.TextColor, T.FontID);
    if (Queued && Atlas && Atlas != Queued) Queued->Flush();
    if (Atlas) Queued = Atlas;
  }
  if (Queued) Queued->Flush();
  GL.glPopAttrib();
  GL.glColor4f(1, 1, 1, 1);
  DefaultFrame->RestoreMatrices();  // the frame ends with the matrix stacks as it found them
  GL.glFinish();
  if (ScreenShot) ScreenShot->FramePresenting();
  DefaultRenderingTarget->SwapBuffers();
  ++FramesPresented;
}

void tOGLRenderDevice::SetRenderState(tShaderResource* Shader) {
  DefaultFrame->UpdateState(Shader);
}

void tOGLRenderDevice::AddBuffer(tVertexArray* Geometry, tShaderResource* Shader) {
  SetRenderState(Shader);
  Geometry->FeedIntoGPU();
  Shader->RestoreMatrices();
  UpdateStatistics(Geometry->Primitive(), Geometry->GetActiveVertexCount());
  DefaultFrame->FlushBuffer();
}

// Between draws the primary colour is white: texts and every buffer drawn
// after this one find it so.
void tOGLRenderDevice::AddTintedBuffer(tVertexArray* Geometry, tShaderResource* Shader, const tVector4& Color) {
  GL.glColor4fv(Color.Vec);
  AddBuffer(Geometry, Shader);
  GL.glColor4f(1, 1, 1, 1);
}

void tOGLRenderDevice::UpdateStatistics(uint32_t Primitive, int32_t VC) {
  R_Vertices += VC;
  switch (Primitive) {
    case GL_POINTS: R_Triangles += VC; break;
    case GL_LINES: R_Triangles += VC / 3; break;
    case GL_LINE_STRIP: R_Triangles += VC / 2; break;
    case GL_TRIANGLES: R_Triangles += VC / 3; break;
    case GL_TRIANGLE_STRIP: R_Triangles += VC; break;
    case GL_QUADS: R_Triangles += VC / 2; break;
    default: break;  // loops, fans, quad strips and polygons are not counted
  }
}

// ---- Texts -------------------------------------------------------------------

void tOGLRenderDevice::AddTextString(float X, float Y, const std::string& S, const tVector4* C) {
  Logger->Guard(DefaultFrame->TotalTextStrings < tFrame::MaxTextStrings, "Cann't add more text strings");
  tTextString& T = DefaultFrame->TextStrings[DefaultFrame->TotalTextStrings++];
  T.X = X;
  T.Y = Y;
  T.Z = 1.0f;
  T.TextColor = C ? *C : QC_WHITE;
  T.TextString.assign(S, 0, 255);  // into the entry's own buffer, kept from frame to frame
  T.FontID = DefaultFont->GetFontID();
}

void tOGLRenderDevice::AddTextStringZ(float X, float Y, const std::string& S, const tVector4* C) {
  AddTextStringZFont(X, Y, S, C, DefaultFont->GetFontID());
}

void tOGLRenderDevice::AddTextStringZFont(float X, float Y, const std::string& S, const tVector4* C, uint32_t FontID) {
  BeginTextDrawing();
  GL.glPushMatrix();
  GL.glLoadIdentity();
  // Depth testing stays off until a shader turns it on.
  GL.glDisable(GL_DEPTH_TEST);
  if (tGlyphAtlas* Atlas = QueueText(S, X, Y, C ? *C : QC_WHITE, FontID)) Atlas->Flush();
  GL.glPopMatrix();
  GL.glColor4f(1, 1, 1, 1);
}

void tOGLRenderDevice::BeginTextDrawing() {
  SetRenderState(EmptyShader);
  SetProjection(QPR_ORTHOGRAPHIC);
}

tGlyphAtlas* tOGLRenderDevice::QueueText(const std::string& S, float X, float Y, const tVector4& Color,
                                         uint32_t FontID) {
  const auto Atlas = Atlases.find(FontID);
  if (Atlas == Atlases.end()) return nullptr;
  // Only codes 32 .. 127 have glyphs: any other character is drawn as a blank.
  uint8_t Glyphs[tGlyphAtlas::MaxGlyphs];
  const size_t Length = std::min<size_t>(S.size(), tGlyphAtlas::MaxGlyphs);
  for (size_t I = 0; I < Length; ++I) {
    const auto Ch = static_cast<uint8_t>(S[I]);
    Glyphs[I] = Ch >= FirstGlyph && Ch < FirstGlyph + FontGlyphs ? static_cast<uint8_t>(Ch - FirstGlyph) : 0;
  }
  GL.glRasterPos2f(X, Y + TextBaseline);
  Atlas->second.Queue(Glyphs, Length, Color);
  return &Atlas->second;
}

// ---- Transforms, masks and clip planes -----------------------------------------

void tOGLRenderDevice::BeginTransform(tTransformType TType, const tMatrix4* Matrix) {
  switch (TType) {
    case QFT_MULT:
      GL.glMatrixMode(GL_MODELVIEW);
      GL.glPushMatrix();
      GL.glMultMatrixf(Matrix->Data());
      break;
    case QFT_REPLACE:
      GL.glMatrixMode(GL_MODELVIEW);
      GL.glPushMatrix();
      GL.glLoadMatrixf(Matrix->Data());
      break;
    case QFT_BEGINMASK:
      // A mask value is never 0, the value of a cleared stencil buffer; past
      // 255 the buffer is cleared and numbering starts again.
      if (++MaskValue > 255) {
        GL.glClear(GL_STENCIL_BUFFER_BIT);
        MaskValue = 1;
      }
      GL.glStencilFunc(GL_ALWAYS, MaskValue, static_cast<GLuint>(MaskValue));
      GL.glStencilOp(GL_REPLACE, GL_KEEP, GL_REPLACE);
      GL.glEnable(GL_STENCIL_TEST);
      break;
    case QFT_USEMASK:
      GL.glStencilFunc(GL_EQUAL, MaskValue, static_cast<GLuint>(MaskValue));
      GL.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      break;
    case QFT_ENDMASK:
      GL.glDisable(GL_STENCIL_TEST);
      break;
    default:
      break;
  }
}

void tOGLRenderDevice::EndTransform(tTransformType TType) {
  if (TType == QFT_BEGINMASK || TType == QFT_USEMASK || TType == QFT_ENDMASK) {
    GL.glDisable(GL_STENCIL_TEST);
  } else {
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glPopMatrix();
  }
}

void tOGLRenderDevice::EnableClipPlane(int32_t PlaneID, const double* Plane) {
  GL.glClipPlane(GL_CLIP_PLANE0 + PlaneID, Plane);
  GL.glEnable(GL_CLIP_PLANE0 + PlaneID);
}

void tOGLRenderDevice::DisableClipPlane(int32_t PlaneID) { GL.glDisable(GL_CLIP_PLANE0 + PlaneID); }

// ---- Projections of points, culling and lights --------------------------------

tVector3 tOGLRenderDevice::ProjectPoint(const tVector3& P) {
  tMatrix4 ModelView, Projection;
  GL.glGetFloatv(GL_MODELVIEW_MATRIX, ModelView.Data());
  GL.glGetFloatv(GL_PROJECTION_MATRIX, Projection.Data());
  tVector4 V = Projection * (ModelView * tVector4(P.X, P.Y, P.Z, 1.0f));
  V = tVector4(V.X / V.W, -V.Y / V.W, V.Z / V.W, 1.0f);
  return tVector3((V.X + 1) * Viewport->GetViewportWidth() / 2, (V.Y + 1) * Viewport->GetViewportHeight() / 2, V.Z);
}

tMatrix4 tOGLRenderDevice::ProjectTexture() {
  tMatrix4 ModelView, Projection;
  GL.glGetFloatv(GL_MODELVIEW_MATRIX, ModelView.Data());
  GL.glGetFloatv(GL_PROJECTION_MATRIX, Projection.Data());
  // Clip space [-1, 1] to texture space [0, 1]: scale by a half, then move by a half.
  tMatrix4 ScaleBias = Identity_Matrix4;
  MScaleMatrixF(&ScaleBias, 0.5f, 0.5f, 1.0f);
  ScaleBias(4, 1) = 0.5f;
  ScaleBias(4, 2) = 0.5f;
  return ModelView * Projection * ScaleBias;
}

tCullFrustum tOGLRenderDevice::CullBoxAgainstFrustum(const tBoundingBox& Box) {
  Frustum->ExtractFrustum();
  return Frustum->CullBoxAgainstFrustum(Box);
}

tCullFrustum tOGLRenderDevice::CullSphereAgainstFrustum(const tBoundingSphere& Sphere) {
  Frustum->ExtractFrustum();
  return Frustum->CullSphereAgainstFrustum(Sphere);
}

tLightSource* tOGLRenderDevice::CreateLightSource() {
  Logger->Guard(ActiveLights < MaxLights, "Too many light sources: at most ", Int2Str(MaxLights));
  tLightSource* Light = NewObject<tLightSource>();
  Lights[ActiveLights++] = Light;
  return Light;
}

void tOGLRenderDevice::DeleteLightSource(tLightSource* Light) {
  // The last light takes the place of the one removed.
  for (int32_t I = 0; I < ActiveLights; ++I) {
    if (Lights[I] == Light) {
      Lights[I] = Lights[--ActiveLights];
      Lights[ActiveLights] = nullptr;
      return;
    }
  }
}
