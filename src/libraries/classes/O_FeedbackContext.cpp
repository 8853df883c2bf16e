/*
 * Forwards a sender to the stored procedure.
 */
#include "O_FeedbackContext.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tFeedbackContext, tQObject)
Q_DEFINE_CLASS(tQueryFeedbackContext, tFeedbackContext)

void tFeedbackContext::Feedback(tQObject* Something) {
  tProcScope Trail("tFeedbackContext.Feedback()");
  // Calling an empty std::function would throw, so this is checked first.
  Logger->Guard(static_cast<bool>(FeedbackProc), "FeedbackProc isn't assigned");
  FeedbackProc(Something);
}
