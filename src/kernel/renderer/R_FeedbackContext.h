// tOCFeedbackContext: one GL occlusion query (GL_ARB_occlusion_query) that
// the render device hands out (AllocateOcclusionQueryFC); it belongs to the
// caller. Its ContextID is the query's GL name. The user brackets its drawing
// with BeginQuery / EndQuery (glBeginQueryARB(GL_SAMPLES_PASSED_ARB) and
// glEndQueryARB) and then reads GetQueryStatus. Made and disposed with the device's context current.
#pragma once

#include <cstdint>

#include "O_FeedbackContext.h"

class tOCFeedbackContext : public tQueryFeedbackContext {
  Q_CLASS(tOCFeedbackContext, tQueryFeedbackContext)
public:
  // Generates the query's GL name.
  void Init() override;
  // Deletes the GL query.
  void Done() override;

  // Always true: GetQueryStatus waits for the answer itself.
  bool IsQueryReady() override { return true; }
  // The number of samples that passed in the last query (GL waits for it).
  int32_t GetQueryStatus() override;
  void BeginQuery() override;
  void EndQuery() override;
};
