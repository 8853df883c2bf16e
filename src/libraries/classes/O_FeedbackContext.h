// tFeedbackContext: a procedure that something calls back with itself as the
// sender, under an identifier its user chooses. tQueryFeedbackContext is one
// whose answer comes from the GPU (an occlusion query) and may not be ready yet.
#pragma once

#include <cstdint>
#include <functional>

#include "O_Object.h"

// An operation of an object that takes the sender.
using tFeedbackProc = std::function<void(tQObject* Sender)>;

class tFeedbackContext : public tQObject {
  Q_CLASS(tFeedbackContext, tQObject)
public:
  virtual void SetFeedback(tFeedbackProc Proc) { FeedbackProc = std::move(Proc); }
  // Calls the procedure with Something; a context without one is a fault of its user.
  virtual void Feedback(tQObject* Something);
  virtual void SetID(uint32_t ID) { ContextID = ID; }
  virtual uint32_t GetID() { return ContextID; }

  tFeedbackProc FeedbackProc;
  uint32_t ContextID = 0;
};

class tQueryFeedbackContext : public tFeedbackContext {
  Q_CLASS(tQueryFeedbackContext, tFeedbackContext)
public:
  virtual bool IsQueryReady() = 0;
  virtual int32_t GetQueryStatus() = 0;
  // Bracket the drawing whose passed samples the query counts.
  virtual void BeginQuery() = 0;
  virtual void EndQuery() = 0;
};
