/*
 * Turns a class name configured in engine.ini into a checked class record and words the fatal
 * messages for a bad setting. ConfiguredClass runs before InstantiateConfigured tests the family
 * and makes the object.
 */
#include "O_Linker.h"

#include "Globals.h"
#include "O_INIFile.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tLinker, tQObject)

void FatalNotOfFamily(const std::string& ClassName, const std::string& Family) {
  Logger->Fatal(ClassName + " isn't a " + Family + ReadingPlace());
}

std::string ConfiguredKeyText(const std::string& Section, const std::string& Key) {
  return "[" + Section + "]." + Key + " of " + EngineINI->GetFileName();
}

std::string tLinker::ConfiguredClass(const std::string& Section, const std::string& Key, tQClass& Class) {
  const std::string Name = EngineINI->GetValue(Section, Key);
  if (Name.empty()) {
    // An empty value may come from a key spelled in another case, so that spelling is looked up
    // for the message alone.
    const std::string Other = EngineINI->KeyInOtherCase(Section, Key);
    Logger->Fatal("Unable to instantiate class: " + ConfiguredKeyText(Section, Key) + " names no class: " +
                  (Other.empty() ? "the key is missing or empty"
                                 : "the file has " + Other + ", and section and key names are matched with their case"));
  }
  // Class receives the record here, which the caller's family test then reads.
  if (!FindClass(Name, Class))
    Logger->Fatal("Unable to instantiate class: class not found: " + UpCaseStr(Name) + " (" +
                  ConfiguredKeyText(Section, Key) + ")");
  return Name;
}
