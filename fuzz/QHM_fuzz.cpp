// Fuzzes the height-map description reader with arbitrary texts read as
// XQML trees and visited by a height map, whose raw data is a small fixed
// file. A description the reader refuses ends through the fatal path by
// design; here the logger's fatal path throws instead, so that one refusal
// does not end the fuzzer. Shaders are not loaded (no resources manager):
// the shader names reach the height map but are left unresolved.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFileSystem.h"
#include "Q_HeightMap.h"

namespace {

// Takes every parameter but the shader names, which need a resources manager.
class tFuzzHeightMap : public tHeightMapResource {
  Q_CLASS(tFuzzHeightMap, tHeightMapResource)
public:
  void AcceptParameter(const std::string& ParamName, const std::string& ParamValue) override {
    if (ParamName == "SHADERNAME" || ParamName == "LOWDETAILSHADERNAME") return;
    tHeightMapResource::AcceptParameter(ParamName, ParamValue);
  }
};

Q_DEFINE_CLASS(tFuzzHeightMap, tHeightMapResource)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > 65536) return 0;  // an empty text is fatal for the tokenizer by design
  static const bool RawWritten = [] {
    const std::string Raw(129 * 129 * 2, '\x07');
    WriteFuzzFile("m.raw", reinterpret_cast<const uint8_t*>(Raw.data()), Raw.size());
    return true;
  }();
  (void)RawWritten;
  UseThrowingLogger();
  tResourceFileNode* Tree = ReadFuzzTree(Data, Size);
  if (!Tree) return 0;
  auto* Map = NewObject<tFuzzHeightMap>();
  try {
    Tree->AcceptVisitor(Map);
    // Whatever was read, the raw data can be loaded and looked up in bounds.
    Map->HeightData = Map->LoadRawHeightData("m.raw");
    if (Map->Size != 129) abort();
    for (int32_t X = -2; X <= 131; X += 7) (void)Map->LandscapeHeight(X, 130 - X);
  } catch (const tRefused&) {
  }
  tQObject::DisposeObject(Map);
  tQObject::DisposeObject(Tree);
  return 0;
}
