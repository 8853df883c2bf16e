/*
 * Puts a shader's fields into OpenGL state and saves calls by comparing them with the fields of
 * the shader applied before. SetState and UpdateState both run Apply, which clears the push flags,
 * walks the texture units and goes on to blending, depth, colour, program and point state.
 * Animations run at every application, because their matrices follow the engine's time and were
 * popped after the last draw. The flags set on pushing tell RestoreMatrices what to pop, so it has
 * to run before the next application.
 */
#include "R_OGLShaderResource.h"

#include <cmath>

#include "Globals.h"
#include "O_Engine.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_Texture.h"
#include "R_GLEntryPoints.h"

Q_DEFINE_CLASS(tOGLShaderResource, tShaderSetup)

namespace {

// Angles in degrees of a steady turn at Rate degrees per second after Time
// seconds, kept within one turn so that large times keep their precision.
float TurnAngle(double Rate, double Time) { return static_cast<float>(std::fmod(Rate * Time, 360.0)); }

// Selects Mode for the lifetime of the scope and then the mode it found.
class tMatrixModeScope {
public:
  // The mode is asked of GL, not assumed; when it is Mode already, neither constructor nor
  // destructor switches it.
  explicit tMatrixModeScope(GLenum Mode) {
    GL.glGetIntegerv(GL_MATRIX_MODE, &Found);
    if (static_cast<GLenum>(Found) != Mode) GL.glMatrixMode(Mode);
    Changed = static_cast<GLenum>(Found) != Mode;
  }
  ~tMatrixModeScope() {
    if (Changed) GL.glMatrixMode(static_cast<GLenum>(Found));
  }

private:
  GLint Found = 0;
  bool Changed = false;
};

}  // namespace

void tOGLShaderResource::SetState() { Apply(nullptr); }

// The cast is unchecked, so Prev must be a tOGLShaderResource; nil gives the same result as
// SetState.
void tOGLShaderResource::UpdateState(tShaderResource* Prev) {
  Apply(static_cast<const tOGLShaderResource*>(Prev));
}

void tOGLShaderResource::Apply(const tOGLShaderResource* Prev) {
  if (!RequestUsage()) return;
  // Has to precede the loop over the units, since it clears the flags that SetupTextureAnimation
  // sets there.
  SetupVertexAnimation();
  if (!Prev || Prev->Projection != Projection) Engine->Renderer->SetProjection(Projection);
  // Counting down leaves unit 0 active for whatever follows.
  for (int32_t Unit = MaxTextureUnits - 1; Unit >= 0; --Unit) {
    GL.glActiveTextureARB(GL_TEXTURE0_ARB + Unit);
    if (!Prev || Prev->ShownTexture(Unit) != ShownTexture(Unit)) SetupTextureUnit(Unit);
    if (!Prev || Prev->Texture[Unit].TexCombine != Texture[Unit].TexCombine) SetupCombiners(Unit);
    SetupTextureAnimation(Unit);
  }
  SetupBlending(Prev);
  if (!Prev || Prev->DepthTest != DepthTest) SetupDepthTest();
  if (!Prev || Prev->DepthWrites != DepthWrites) SetupDepthWrites();
  if (!Prev || Prev->ColorWrites != ColorWrites) SetupColorWrites();
  SetupOcclusionTest();
  if (!Prev || Prev->ShaderProgram != ShaderProgram) {
    if (ShaderProgram) {
      ShaderProgram->UseProgram();
    } else {
      Engine->Renderer->ForceFixedPipeline();
    }
  } else if (ShaderProgram) {
    ShaderProgram->SetupProgramsParams();  // the same program stays bound: only its parameters move
  }
  // The size matters only while sprites are enabled, so two disabled shaders with different sizes
  // cause no call.
  if (!Prev || Prev->PointSprite.Enabled != PointSprite.Enabled ||
      (PointSprite.Enabled && Prev->PointSprite.PointSize != PointSprite.PointSize)) {
    SetupPointSprite();
  }
}

void tOGLShaderResource::SetupVertexAnimation() {
  // Flags still set here would be lost and their matrices left on the stacks.
  for (bool& Changed : TextureMatrixChanged) Changed = false;
  VertexRotated = Animation == VA_ROTATE;
  if (!VertexRotated) return;
  tMatrixModeScope Mode(GL_MODELVIEW);
  GL.glPushMatrix();
  // At 90 degrees per second, 5 seconds give 450, which TurnAngle brings down to 90.
  GL.glRotatef(TurnAngle(AnimationParams.DeltaA, EngineTime()), AnimationParams.XAxis, AnimationParams.YAxis,
               AnimationParams.ZAxis);
}

bool tOGLShaderResource::MovesTextureMatrix(int32_t Unit) const {
  const tShaderTextureRec& T = Texture[Unit];
  return T.TextureMatrix || T.Animation == TA_DISPLACEUV || T.Animation == TA_ROTATEUV;
}

void tOGLShaderResource::SetupTextureAnimation(int32_t Unit) {
  tShaderTextureRec& T = Texture[Unit];
  const float Time = EngineTime();
  if (T.Animation == TA_ITERATETEXTURES && !T.TextureMatrix) {
    // One frame forward at most per application, however long it has been.
    if (Time - T.AnimationParams.LastTimeStamp > 1 / T.AnimationParams.FPS) {
      ++T.CurrentIDIndex;
      // CurrentIDIndex counts from 1. With three frames and a nil fourth slot, 3 becomes 4, slot 3
      // is nil and the index returns to 1. The range test comes first so that no slot past the
      // last is read.
      if (T.CurrentIDIndex > MaxFrames || !T.TextureID[T.CurrentIDIndex - 1]) T.CurrentIDIndex = 1;
      T.AnimationParams.LastTimeStamp = Time;
    }
    return;
  }
  if (!MovesTextureMatrix(Unit)) return;
  tMatrixModeScope Mode(GL_TEXTURE);
  GL.glPushMatrix();
  TextureMatrixChanged[Unit] = true;
  // An attached matrix replaces the animation: it is loaded over the pushed copy, not multiplied
  // with it.
  if (T.TextureMatrix) {
    GL.glLoadMatrixf(T.TextureMatrix->Data());
  } else if (T.Animation == TA_DISPLACEUV) {
    GL.glTranslatef(T.AnimationParams.DeltaU * Time, T.AnimationParams.DeltaV * Time, 0);
  } else {
    // The texture turns about its centre.
    GL.glTranslatef(0.5f, 0.5f, 0);
    // GL applies the last call first: centre to origin, turn, then back. At 90 degrees (1, 0.5)
    // goes to (0.5, 0), (0, 0.5) and finally (0.5, 1).
    GL.glRotatef(TurnAngle(T.AnimationParams.Angle, Time), 0, 0, 1);
    GL.glTranslatef(-0.5f, -0.5f, 0);
  }
}

tTextureResource* tOGLShaderResource::ShownTexture(int32_t Unit) const {
  return Texture[Unit].TextureID[Texture[Unit].CurrentIDIndex - 1];
}

void tOGLShaderResource::SetupTextureUnit(int32_t Unit) {
  tTextureResource* T = ShownTexture(Unit);
  if (T) {
    T->Bind(GL_TEXTURE0_ARB + Unit);
    return;
  }
  // The shader before may have enabled any of the three targets, so all are switched off.
  GL.glDisable(GL_TEXTURE_2D);
  GL.glDisable(GL_TEXTURE_3D);
  GL.glDisable(GL_TEXTURE_CUBE_MAP);
}

void tOGLShaderResource::SetupCombiners(int32_t Unit) {
  const uint32_t Combine = Texture[Unit].TexCombine;
  if (Combine == 0) {
    GL.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    return;
  }
  GL.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
  GL.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, static_cast<GLint>(Combine));
}

void tOGLShaderResource::SetupBlending(const tOGLShaderResource* Prev) {
  if (Blending.Blended) {
    if (!Prev || !Prev->Blending.Blended) GL.glEnable(GL_BLEND);
    // Set even when Prev blends too, as its factors are not compared.
    GL.glBlendFunc(Blending.BlendSrc, Blending.BlendDst);
  } else if (!Prev || Prev->Blending.Blended) {
    GL.glDisable(GL_BLEND);
  }
}

void tOGLShaderResource::SetupDepthTest() {
  if (DepthTest) {
    GL.glEnable(GL_DEPTH_TEST);
  } else {
    // With the test off, GL writes no depth either, whatever the depth mask says.
    GL.glDisable(GL_DEPTH_TEST);
  }
}

void tOGLShaderResource::SetupDepthWrites() { GL.glDepthMask(DepthWrites); }

void tOGLShaderResource::SetupColorWrites() { GL.glColorMask(ColorWrites, ColorWrites, ColorWrites, ColorWrites); }

void tOGLShaderResource::SetupPointSprite() {
  if (!PointSprite.Enabled) {
    GL.glDisable(GL_POINT_SPRITE_ARB);
    return;
  }
  const auto Size = static_cast<float>(PointSprite.PointSize);
  GL.glEnable(GL_POINT_SPRITE_ARB);
  GL.glPointSize(Size);
  // A minimum equal to the size keeps distance attenuation from shrinking the sprite below it.
  GL.glPointParameterfARB(GL_POINT_SIZE_MIN_ARB, Size);
}

// Changes no GL state, so Apply runs it without comparing with Prev.
void tOGLShaderResource::SetupOcclusionTest() {
  if (!OcclusionTest) return;
  Logger->Guard(FeedbackContext, "To use occlusion queries you should pass FeedbackContext to the shader\n(In shader: \"",
                GetFileName(), "\")");
}

// Each flag is cleared with its pop, so a second call pops nothing.
void tOGLShaderResource::RestoreMatrices() {
  if (VertexRotated) {
    tMatrixModeScope Mode(GL_MODELVIEW);
    GL.glPopMatrix();
    VertexRotated = false;
  }
  bool AnyPushed = false;
  for (bool Changed : TextureMatrixChanged) AnyPushed = AnyPushed || Changed;
  if (!AnyPushed) return;
  tMatrixModeScope Mode(GL_TEXTURE);
  for (int32_t Unit = MaxTextureUnits - 1; Unit >= 0; --Unit) {
    if (!TextureMatrixChanged[Unit]) continue;
    // Every unit has its own texture matrix stack; the pop must reach the one that was pushed.
    GL.glActiveTextureARB(GL_TEXTURE0_ARB + Unit);
    GL.glPopMatrix();
    TextureMatrixChanged[Unit] = false;
  }
}

// Keeps the pointer, and the matrix is read anew at each application, so it must outlive its
// attachment. Nil hands the unit back to its animation.
void tOGLShaderResource::AttachTextureMatrix(int32_t Unit, tMatrix4* Matrix) { Texture[Unit].TextureMatrix = Matrix; }
