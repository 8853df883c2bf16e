// Fuzzes the XQML reader with arbitrary texts, each read from memory as the
// loaders read a mapped file. The reader runs with errors reported
// (FSTREAM_REAPORTERRORS): every malformed text gives nil and an error code
// instead of the fatal path, which would end the fuzzer. A tree that is read
// is visited and disposed, so the visit and the disposal of every shape of
// tree run too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "F_FileStreams.h"
#include "FuzzFileSystem.h"
#include "P_SimpleParser.h"
#include "P_XQML.h"

namespace {

class tAnyReceiver : public tParametrizable {
  Q_CLASS(tAnyReceiver, tParametrizable)
public:
  void BeginSection(const std::string&) override { ++Depth; }
  void EndSection(const std::string&) override {
    if (--Depth < 0) abort();
  }
  void AcceptParameter(const std::string& N, const std::string& V) override {
    if (N.size() > 255 || V.size() > 255) abort();
  }
  int Depth = 0;
};
Q_DEFINE_CLASS(tAnyReceiver, tParametrizable)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > 65536) return 0;  // an empty text is fatal for the tokenizer by design
  FuzzDataFolder();  // the silent logger
  tIFileMapper Stream;
  Stream.InitInMemory("input.qss", Data, static_cast<int32_t>(Size));
  tParser* P = Stream.GetParser();
  tFileXQMLTreeBuilder B;
  B.Init(P, FSTREAM_REAPORTERRORS);
  tResourceFileNode* Tree = B.GetTree();
  if ((Tree == nullptr) == (B.ErrorCode == XQML_OK)) abort();
  B.Done();
  DonePlain(P);
  Stream.Done();
  if (!Tree) return 0;
  auto* R = NewObject<tAnyReceiver>();
  Tree->AcceptVisitor(R);
  if (R->Depth != 0) abort();
  tQObject::DisposeObject(R);
  tQObject::DisposeObject(Tree);
  return 0;
}
