#include "O_Linker.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tLinker, tQObject)

void FatalNotOfFamily(const std::string& ClassName, const std::string& Family) {
  Logger->Fatal(ClassName + " isn't a " + Family);
}
