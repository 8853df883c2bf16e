/*
 * Checks that Feedback passes its sender to the assigned procedure, and that calling it with none
 * assigned ends the program.
 */
#include "O_FeedbackContext.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {

TEST(FeedbackContext, FeedbackCallsTheProcedureWithTheSender) {
  auto* FC = NewObject<tFeedbackContext>();
  auto* Sender = NewObject<tFeedbackContext>();
  tQObject* Seen = nullptr;
  FC->SetFeedback([&](tQObject* S) { Seen = S; });
  FC->Feedback(Sender);
  EXPECT_EQ(Seen, Sender);
  tQObject::DisposeObject(Sender);
  tQObject::DisposeObject(FC);
}

TEST(FeedbackContext, FeedbackWithoutAProcedureIsFatal) {
  // Runs in a child process because the fatal error would otherwise end the test program too.
  const auto R = RunInChild([] { NewObject<tFeedbackContext>()->Feedback(nullptr); });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_NE(R.Err.find("FeedbackProc isn't assigned"), std::string::npos) << R.Err;
}

}  // namespace
