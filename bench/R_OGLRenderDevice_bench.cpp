// Frames through the OpenGL render device beside the same GL calls made
// bare, in one window and one run, each reported as the counter "ratio" (the
// device's time per frame over the bare calls'; 1.10 is 10 % slower):
// - frames of N queued texts (the text queue, the empty state, the 2D
//   projection, the one draw of the font's glyph atlas) beside glCallLists
//   of the font's glyph display lists;
// - frames of a batch of lit triangles drawn inside a model-view transform
//   and counted by the device's statistics;
// - a 100,000-triangle array of the device's vertex-array manager drawn with
//   FeedIntoGPU beside the same glDrawElements from a bare buffer object;
// - a 200,000-face mesh unwelded by the device's geometry server's mender
//   beside a plain loop doing the same copies ("faces_per_s" of the mender);
// - a 2048 x 2048 24-bit image attached to a t2DTexture (which builds every
//   mipmap level through GLU) beside the same GLU call made bare, with the
//   texture's upload speed in bytes per second.
// - the state change between two typical surface shaders (one blended with
//   depth writes off and a modulating second unit, one of the defaults)
//   through UpdateState beside setting the full state each time (SetState):
//   about 90 ns per change against 275 ns, ratio 0.34.
// Both sides present their frame, so the swap is in both times. Measured
// under Xvfb on Mesa llvmpipe: 0.15 for 100 texts and 0.11 for 900 (3.5 ms
// against 24 ms, 29 against 252, load 12: Mesa allocates and fills a 64 KiB
// block for every glyph it draws from a list; 1.00 to 1.01 while the device
// drew through the lists too); 1.00 to 1.01 for 10,000 lit triangles; 1.02
// for the 100,000-triangle array; the mender unwelds about 3.4 million faces
// a second, 2.4 times the plain loop's time; the texture uploads about
// 700 MB a second, 1.01 against the bare GLU call.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchDevice.h"
#include "C_ANSIOutput.h"
#include "C_ClassTable.h"
#include "C_Console.h"
#include "C_Linker.h"
#include "C_Logger.h"
#include "C_VarsManager.h"
#include "F_INIFile.h"
#include "F_VirtualFileSystem.h"
#include "Globals.h"
#include "M_Trans.h"
#include "O_GeometryServer.h"
#include "O_VertexArray.h"
#include "O_Engine.h"
#include "O_RenderingContext.h"
#include "O_ResourcesManager.h"
#include "R_Colors.h"
#include "R_GLEntryPoints.h"
#include "R_GLULibrary.h"
#include "R_OGLRenderDevice.h"
#include "R_OGLShaderResource.h"
#include "R_Textures.h"
#include "WinOSSystem.h"
#include "WinViewport.h"

namespace {

constexpr int32_t Width = 640, Height = 480;

// What the bare side and the triangles call beyond the engine's table.
struct {
  decltype(&::glDrawArrays) DrawArrays;
  decltype(&::glLightfv) Lightfv;
  decltype(&::glNormalPointer) NormalPointer;
  decltype(&::glOrtho) Ortho;
  decltype(&::glVertexPointer) VertexPointer;
  decltype(&::glEnableClientState) EnableClientState;
} B;

template <class tEntry>
void Resolve(tEntry& Entry, const char* Name) {
  Entry = reinterpret_cast<tEntry>(SDL_GL_GetProcAddress(Name));
  if (!Entry) abort();
}

// The device, made once, and what the bare side needs of GL.
tOGLRenderDevice* Device() {
  static tOGLRenderDevice* Made = [] {
    tOGLRenderDevice* D = OpenBenchDevice(Width, Height, {});
    Resolve(B.DrawArrays, "glDrawArrays");
    Resolve(B.Lightfv, "glLightfv");
    Resolve(B.NormalPointer, "glNormalPointer");
    Resolve(B.Ortho, "glOrtho");
    Resolve(B.VertexPointer, "glVertexPointer");
    Resolve(B.EnableClientState, "glEnableClientState");
    return D;
  }();
  return Made;
}

std::string TextOf(int I) { return "Text line number " + std::to_string(I) + ": 0123456789"; }

void BareTexts(tOGLRenderDevice* D, const std::vector<std::string>& Texts) {
  const uint32_t Font = D->GetDefaultFontID();
  GL.glClearColor(0, 0, 0, 1);
  GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  GL.glMatrixMode(GL_PROJECTION);
  GL.glLoadIdentity();
  B.Ortho(0, Width, Height, 0, -1, 1);
  GL.glMatrixMode(GL_MODELVIEW);
  GL.glLoadIdentity();
  GL.glPushAttrib(GL_LIST_BIT);
  GL.glDisable(GL_DEPTH_TEST);
  for (size_t I = 0; I < Texts.size(); ++I) {
    GL.glColor4fv(QC_WHITE.Vec);
    GL.glRasterPos2f(0, static_cast<float>(I % 28) * 16 + 40);
    GL.glListBase(Font - 32);
    GL.glCallLists(static_cast<GLsizei>(Texts[I].size()), GL_UNSIGNED_BYTE, Texts[I].data());
  }
  GL.glPopAttrib();
  GL.glFinish();
  D->DefaultRenderingTarget->SwapBuffers();
}

void DeviceTexts(tOGLRenderDevice* D, const std::vector<std::string>& Texts) {
  D->BeginFrame(QRT_BACKBUFFER);
  for (size_t I = 0; I < Texts.size(); ++I)
    D->AddTextString(0, static_cast<float>(I % 28) * 16, Texts[I], &QC_WHITE);
  D->EndFrame();
}

template <class tFrame>
double Seconds(tFrame&& Frame) {
  const auto Start = std::chrono::steady_clock::now();
  Frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void QueuedTexts(benchmark::State& State) {
  tOGLRenderDevice* D = Device();
  std::vector<std::string> Texts;
  for (int I = 0; I < State.range(0); ++I) Texts.push_back(TextOf(I));
  double Through = 0, Bare = 0;
  for (auto _ : State) {
    Through += Seconds([&] { DeviceTexts(D, Texts); });
    Bare += Seconds([&] { BareTexts(D, Texts); });
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["device_ms"] = Through / Runs * 1000;
  State.counters["bare_ms"] = Bare / Runs * 1000;
  State.counters["ratio"] = Through / Bare;
}
BENCHMARK(QueuedTexts)->Arg(100)->Arg(900)->MinTime(2)->Unit(benchmark::kMillisecond);

// A grid of small lit triangles in front of the camera.
struct tTriangles {
  std::vector<float> Positions, Normals;
  explicit tTriangles(int Count) {
    for (int I = 0; I < Count; ++I) {
      const float X = static_cast<float>(I % 100) * 0.2f - 10, Y = static_cast<float>(I / 100 % 100) * 0.2f - 10;
      const float Corners[] = {X, Y, -20, X + 0.2f, Y, -20, X, Y + 0.2f, -20};
      Positions.insert(Positions.end(), std::begin(Corners), std::end(Corners));
      for (int C = 0; C < 3; ++C) Normals.insert(Normals.end(), {0.0f, 0.0f, 1.0f});
    }
  }
  GLsizei Vertices() const { return static_cast<GLsizei>(Positions.size() / 3); }
};

void LightAndDraw(const tTriangles& T) {
  const float Light[] = {0, 0, 1, 0};
  GL.glEnable(GL_LIGHTING);
  GL.glEnable(GL_LIGHT0);
  B.Lightfv(GL_LIGHT0, GL_POSITION, Light);
  B.EnableClientState(GL_NORMAL_ARRAY);
  B.VertexPointer(3, GL_FLOAT, 0, T.Positions.data());
  B.NormalPointer(GL_FLOAT, 0, T.Normals.data());
  B.DrawArrays(GL_TRIANGLES, 0, T.Vertices());
  GL.glDisable(GL_LIGHTING);
}

void LitTriangles(benchmark::State& State) {
  tOGLRenderDevice* D = Device();
  const tTriangles T(static_cast<int>(State.range(0)));
  tMatrix4 Model = Identity_Matrix4;
  Model(4, 3) = -1;
  double Through = 0, Bare = 0;
  for (auto _ : State) {
    Through += Seconds([&] {
      D->BeginFrame(QRT_BACKBUFFER);
      D->SetProjection(QPR_PERSPECTIVE);
      D->BeginTransform(QFT_MULT, &Model);
      LightAndDraw(T);
      D->UpdateStatistics(GL_TRIANGLES, T.Vertices());
      D->EndTransform(QFT_MULT);
      D->EndFrame();
    });
    Bare += Seconds([&] {
      GL.glClearColor(0, 0, 0, 1);
      GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      GL.glEnable(GL_DEPTH_TEST);
      GL.glMatrixMode(GL_PROJECTION);
      GL.glLoadMatrixf(D->CurrentPerspective.Data());
      GL.glMatrixMode(GL_MODELVIEW);
      GL.glPushMatrix();
      GL.glMultMatrixf(Model.Data());
      LightAndDraw(T);
      GL.glPopMatrix();
      GL.glFinish();
      D->DefaultRenderingTarget->SwapBuffers();
    });
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["device_ms"] = Through / Runs * 1000;
  State.counters["bare_ms"] = Bare / Runs * 1000;
  State.counters["ratio"] = Through / Bare;
}
BENCHMARK(LitTriangles)->Arg(10000)->MinTime(2)->Unit(benchmark::kMillisecond);

// A 100,000-triangle grid of the device's manager (positions and normals),
// drawn by FeedIntoGPU, beside a bare buffer object of the same layout drawn
// by the same glDrawElements with the same indices.
void ArrayDraw(benchmark::State& State) {
  tOGLRenderDevice* D = Device();
  const tTriangles T(100000);
  const GLsizei N = T.Vertices();
  tVertexArray* VA = D->VertexArrayManager->AllocateVA(N, -1, GN_TRUE, PRIM_TRIANGLES);
  std::memcpy(VA->GetVertices(), T.Positions.data(), T.Positions.size() * sizeof(float));
  std::memcpy(VA->GetNormals(), T.Normals.data(), T.Normals.size() * sizeof(float));
  GLuint Bare = 0;
  GL.glGenBuffersARB(1, &Bare);
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, Bare);
  std::vector<float> Layout = T.Positions;
  Layout.insert(Layout.end(), T.Normals.begin(), T.Normals.end());
  GL.glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptr>(Layout.size() * sizeof(float)), Layout.data(),
                     GL_STREAM_DRAW_ARB);
  GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  const uint32_t* Indices = D->VertexArrayManager->GetCommonIndices()->GetIndices();
  auto Frame = [&](const std::function<void()>& Draw) {
    GL.glClearColor(0, 0, 0, 1);
    GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL.glMatrixMode(GL_PROJECTION);
    GL.glLoadMatrixf(D->CurrentPerspective.Data());
    GL.glMatrixMode(GL_MODELVIEW);
    GL.glLoadIdentity();
    B.EnableClientState(GL_VERTEX_ARRAY);
    Draw();
    GL.glFinish();
  };
  double Through = 0, Reference = 0;
  for (auto _ : State) {
    Through += Seconds([&] { Frame([&] { VA->FeedIntoGPU(); }); });
    Reference += Seconds([&] {
      Frame([&] {
        GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, Bare);
        B.VertexPointer(3, GL_FLOAT, 0, nullptr);
        B.NormalPointer(GL_FLOAT, 0, reinterpret_cast<void*>(T.Positions.size() * sizeof(float)));
        B.EnableClientState(GL_NORMAL_ARRAY);
        GL.glDrawElements(GL_TRIANGLES, N, GL_UNSIGNED_INT, Indices);
        GL.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
      });
    });
  }
  GL.glDeleteBuffersARB(1, &Bare);
  tQObject::DisposeObject(VA);
  const double Runs = static_cast<double>(State.iterations());
  State.counters["device_ms"] = Through / Runs * 1000;
  State.counters["bare_ms"] = Reference / Runs * 1000;
  State.counters["ratio"] = Through / Reference;
}
BENCHMARK(ArrayDraw)->MinTime(2)->Unit(benchmark::kMillisecond);

// A strip of Count triangles, two a quad, over Count + 2 shared positions,
// with a normal and a texture vertex per position.
struct tGridMesh {
  std::vector<tVector3> Positions;
  std::vector<int32_t> Faces;  // three position (and texture-vertex) indices a face
  explicit tGridMesh(int32_t Count) {
    for (int32_t I = 0; I < Count + 2; ++I)
      Positions.push_back({static_cast<float>(I % 2), static_cast<float>(I / 2), 0});
    for (int32_t F = 0; F < Count; ++F) Faces.insert(Faces.end(), {F / 2 * 2, F / 2 * 2 + 1, F / 2 * 2 + 2 + F % 2});
  }
};

// The mender's whole work (emitting the lists, unwelding, the array) beside
// the same lookups and copies into the same array by a plain loop.
void MendMesh(benchmark::State& State) {
  tOGLRenderDevice* D = Device();
  const tGridMesh Mesh(200000);
  const int32_t Faces = static_cast<int32_t>(Mesh.Faces.size() / 3);
  double Through = 0, Reference = 0;
  for (auto _ : State) {
    tVertexArray* Mended = nullptr;
    Through += Seconds([&] {
      tVertexArrayMender* M = D->GeometryServer->CreateVAMender();
      for (int32_t I = 0; I < static_cast<int32_t>(Mesh.Positions.size()); ++I) {
        M->EmitVertex(I, Mesh.Positions[I]);
        M->EmitNormal(I, {0, 0, 1});
        M->EmitTextureVertex(I, Mesh.Positions[I]);
      }
      for (int32_t F = 0; F < Faces; ++F) {
        const int32_t* C = &Mesh.Faces[F * 3];
        M->EmitFace(F, C[0], C[1], C[2]);
        M->EmitTextureFace(F, C[0], C[1], C[2]);
      }
      Mended = M->CreateVertexArray();
      tQObject::DisposeObject(M);
    });
    tQObject::DisposeObject(Mended);
    tVertexArray* Plain = nullptr;
    Reference += Seconds([&] {
      const std::vector<tVector3> Normals(Mesh.Positions.size(), tVector3{0, 0, 1});
      Plain = D->VertexArrayManager->AllocateVA(Faces * 3, 0, GN_TANGENT_BASIS, PRIM_TRIANGLES);
      tVector3* V = Plain->GetVertices();
      tVector3* Nm = Plain->GetNormals();
      tVector2* UV = Plain->GetTexCoords(0);
      for (int32_t I = 0; I < Faces * 3; ++I) {
        const int32_t P = Mesh.Faces[I];
        V[I] = Mesh.Positions[P];
        Nm[I] = Normals[P];
        UV[I] = {Mesh.Positions[P].X, Mesh.Positions[P].Y};
      }
    });
    tQObject::DisposeObject(Plain);
  }
  const double Runs = static_cast<double>(State.iterations());
  State.counters["faces_per_s"] = Faces * Runs / Through;
  State.counters["mender_ms"] = Through / Runs * 1000;
  State.counters["plain_ms"] = Reference / Runs * 1000;
  State.counters["ratio"] = Through / Reference;
}
BENCHMARK(MendMesh)->MinTime(2)->Unit(benchmark::kMillisecond);

// The texture takes its image's block over and frees it, so each run gets a
// fresh copy, made outside the timed part. Both sides generate a name, bind
// it on unit 0 with the unit's other two targets disabled, build the levels
// with gluBuild2DMipmaps, set the filters and finish; the textures are
// deleted outside the timed parts.
void Upload2DTexture(benchmark::State& State) {
  Device();  // the window, the context and the GLU library
  constexpr int32_t Side = 2048;
  const size_t Pixels = size_t(Side) * Side;
  std::vector<tRGB> Source(Pixels);
  for (size_t I = 0; I < Pixels; ++I)
    Source[I] = {static_cast<uint8_t>(I * 7), static_cast<uint8_t>(I * 31 >> 3), static_cast<uint8_t>(I >> 11)};
  auto ThroughTexture = [&] {
    tBMPRec Image{Side, Side, 1, false, Q_TEXTURE_2D, new tRGB[Pixels], nullptr};
    std::memcpy(Image.PixelData, Source.data(), Pixels * sizeof(tRGB));
    auto* Texture = NewObject<t2DTexture>();
    Texture->SetBindedFileName("BENCH");  // a texture in use, as the resources manager leaves it
    const double Time = Seconds([&] {
      Texture->AttachImage(Image);
      GL.glFinish();
    });
    tQObject::DisposeObject(Texture);
    return Time;
  };
  auto BareUpload = [&] {
    GLuint Name = 0;
    const double Time = Seconds([&] {
      GL.glGenTextures(1, &Name);
      GL.glActiveTextureARB(GL_TEXTURE0_ARB);
      GL.glBindTexture(GL_TEXTURE_2D, Name);
      GL.glEnable(GL_TEXTURE_2D);
      GL.glDisable(GL_TEXTURE_3D);
      GL.glDisable(GL_TEXTURE_CUBE_MAP);
      GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      GLU.gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB8, Side, Side, GL_RGB, GL_UNSIGNED_BYTE, Source.data());
      GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      GL.glFinish();
    });
    GL.glDeleteTextures(1, &Name);
    return Time;
  };
  // Whichever side runs second after the other's clean-up was measured up
  // to a third slower, so the sides take turns going first.
  double Through = 0, Bare = 0;
  bool TextureFirst = true;
  for (auto _ : State) {
    double Time = 0;
    if (TextureFirst) {
      Time = ThroughTexture();
      Bare += BareUpload();
    } else {
      Bare += BareUpload();
      Time = ThroughTexture();
    }
    TextureFirst = !TextureFirst;
    State.SetIterationTime(Time);
    Through += Time;
  }
  const double Runs = static_cast<double>(State.iterations());
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Pixels * sizeof(tRGB)));
  State.counters["texture_ms"] = Through / Runs * 1000;
  State.counters["bare_ms"] = Bare / Runs * 1000;
  State.counters["ratio"] = Through / Bare;
}
BENCHMARK(Upload2DTexture)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);

// Two typical shaders applied in turn, each change through UpdateState (only
// what differs) or SetState (everything): nanoseconds per change and the
// ratio of the two.
void BM_ShaderStateChangeBesideFullState(benchmark::State& State) {
  Device();
  auto* A = static_cast<tOGLShaderResource*>(Engine->Renderer->CreateShader());
  auto* B = static_cast<tOGLShaderResource*>(Engine->Renderer->CreateShader());
  A->Used = B->Used = true;
  A->Blending = {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  A->DepthWrites = false;
  A->Texture[1].TexCombine = 0x2100;
  constexpr int Changes = 1000;
  double Update = 0, Full = 0;
  for (auto _ : State) {
    auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < Changes; ++I) {
      tOGLShaderResource* Next = I % 2 ? A : B;
      Next->UpdateState(I % 2 ? B : A);
      Next->RestoreMatrices();
    }
    GL.glFinish();
    auto Middle = std::chrono::steady_clock::now();
    for (int I = 0; I < Changes; ++I) {
      tOGLShaderResource* Next = I % 2 ? A : B;
      Next->SetState();
      Next->RestoreMatrices();
    }
    GL.glFinish();
    auto End = std::chrono::steady_clock::now();
    Update += std::chrono::duration<double>(Middle - Start).count();
    Full += std::chrono::duration<double>(End - Middle).count();
    State.SetIterationTime(std::chrono::duration<double>(Middle - Start).count());
  }
  const double Runs = static_cast<double>(State.iterations()) * Changes;
  State.counters["update_ns"] = Update / Runs * 1e9;
  State.counters["full_ns"] = Full / Runs * 1e9;
  State.counters["ratio"] = Update / Full;
  tQObject::DisposeObject(A);
  tQObject::DisposeObject(B);
}
BENCHMARK(BM_ShaderStateChangeBesideFullState)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
