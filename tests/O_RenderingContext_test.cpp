// A context makes itself for the viewport it is attached to, and a target
// deletes its concrete context when it is disposed.
#include "O_RenderingContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ContextCalls;

class tRecordingTarget : public tRenderingTarget {
  Q_CLASS(tRecordingTarget, tRenderingTarget)
public:
  void DeleteContext() override { ContextCalls.push_back("DeleteContext"); }
  void CreateContext() override { ContextCalls.push_back(Viewport ? "CreateContext with viewport" : "CreateContext"); }
  void SwapBuffers() override {}
  void MakeCurrent() override {}
  intptr_t GetRenderingContext() override { return 0; }
  int32_t ChoosePixelFormat() override { return 1; }
  void OverrideTargetDimensions(int32_t, int32_t) override {}
  void Restore() override {}
  bool IsAvailable() override { return true; }
};
Q_DEFINE_CLASS(tRecordingTarget, tRenderingTarget)

TEST(RenderingContext, AttachKeepsTheViewportThenCreatesDisposeDeletes) {
  ContextCalls.clear();
  auto* T = NewObject<tRecordingTarget>();
  alignas(16) static char Somewhere[16];  // the context only keeps the viewport, never reads it
  auto* V = reinterpret_cast<tViewport*>(Somewhere);
  T->AttachToViewport(V);
  EXPECT_EQ(T->Viewport, V);
  tQObject::DisposeObject(T);
  EXPECT_EQ(ContextCalls, (std::vector<std::string>{"CreateContext with viewport", "DeleteContext"}));
}

}  // namespace
