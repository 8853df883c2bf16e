// Fuzzes the surface shader script reader with arbitrary texts read as XQML
// trees and visited by a shader. A script the reader refuses ends through
// the fatal path by design; here the logger's fatal path throws instead, so
// that one refusal does not end the fuzzer, and the tree and the shader are
// disposed after it as after an accepted script.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFileSystem.h"
#include "R_OGLShaderResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > 65536) return 0;  // an empty text is fatal for the tokenizer by design
  UseThrowingLogger();
  tResourceFileNode* Tree = ReadFuzzTree(Data, Size);
  if (!Tree) return 0;
  auto* Shader = NewObject<tOGLShaderResource>();
  try {
    Tree->AcceptVisitor(Shader);
    // What was read stays within the shader's fixed arrays.
    if (Shader->TexturesUsed > tShaderSetup::MaxTextureUnits || Shader->CurrentTextureUnit >= tShaderSetup::MaxTextureUnits) abort();
  } catch (const tRefused&) {
  }
  tQObject::DisposeObject(Shader);
  tQObject::DisposeObject(Tree);
  return 0;
}
