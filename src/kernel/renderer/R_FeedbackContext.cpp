/*
 * Wraps one GL occlusion query, whose name is kept as the context's ID from Init to Done; the
 * other methods all address the query through it or its target.
 */
#include "R_FeedbackContext.h"

#include "R_GLEntryPoints.h"

Q_DEFINE_CLASS(tOCFeedbackContext, tQueryFeedbackContext)

void tOCFeedbackContext::Init() {
  inherited::Init();
  GLuint Query = 0;
  GL.glGenQueriesARB(1, &Query);
  SetID(Query);
}

void tOCFeedbackContext::Done() {
  const GLuint Query = GetID();
  GL.glDeleteQueriesARB(1, &Query);
  // Clears the deleted name before the parent's Done runs.
  SetID(0);
  inherited::Done();
}

int32_t tOCFeedbackContext::GetQueryStatus() {
  GLint Samples = 0;
  GL.glGetQueryObjectivARB(GetID(), GL_QUERY_RESULT_ARB, &Samples);
  return Samples;
}

void tOCFeedbackContext::BeginQuery() { GL.glBeginQueryARB(GL_SAMPLES_PASSED_ARB, GetID()); }

void tOCFeedbackContext::EndQuery() { GL.glEndQueryARB(GL_SAMPLES_PASSED_ARB); }
