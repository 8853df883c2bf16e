/*
 * Locates the shader cache folder and manages ownership of the feedback context.
 */
#include "O_Shader.h"

#include "Globals.h"
#include "O_FeedbackContext.h"
#include "O_INIFile.h"

Q_DEFINE_CLASS(tShaderResource, tResource)
Q_DEFINE_CLASS(tShaderLoader, tParametrizableLoader)

std::string tShaderResource::GetCachingDir() { return CachingDirOf("ShadersCachingDir"); }

void tShaderResource::SetFeedbackContext(tFeedbackContext* Context) {
  // Handing over the context already held must not dispose it, or FeedbackContext would dangle.
  if (FeedbackContext && FeedbackContext != Context) DisposeObject(FeedbackContext);
  FeedbackContext = Context;
}
