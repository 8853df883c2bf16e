// Fuzzes the interface layout loader with arbitrary texts read from memory as
// ".gui" files. The linker makes an atom of the target's own under the name of
// every widget class of the shipped layouts, so the seeds (those layouts) load
// as they are and the loader's own reading is what runs. A layout the loader
// refuses ends through the fatal path by design; here the logger's fatal path
// throws instead, so that one refusal does not end the fuzzer; the atom being
// read when it came is disposed after it. Every atom made belongs to the tree
// handed back: none is left outside it.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "C_Linker.h"
#include "F_FileStreams.h"
#include "FuzzFileSystem.h"
#include "I_Atom.h"
#include "Q_GUI.h"

namespace {

std::set<tGUIAtom*> LiveAtoms;

class tFuzzAtom : public tGUIAtom {
  Q_CLASS(tFuzzAtom, tGUIAtom)
public:
  void Init() override {
    tGUIAtom::Init();
    LiveAtoms.insert(this);
  }
  void Done() override {
    LiveAtoms.erase(this);
    tGUIAtom::Done();
  }
  void Update() override {}
  void Render() override {}
};
Q_DEFINE_CLASS(tFuzzAtom, tGUIAtom)

// The number of atoms in the tree of Atom, itself included.
size_t CountTree(tGUIAtom* Atom) {
  size_t N = 1;
  for (int32_t I = 1; I <= Atom->GetChildsNumber(); ++I) N += CountTree(Atom->GetChild(I));
  return N;
}

void RegisterAtoms() {
  Warning = Logger;  // the silent logger takes the echo of the objects made and removed
  auto* L = NewObject<tObjectsLinker>();
  Linker = L;
  for (const char* Name : {"tGUIAboutBox", "tGUICheckBox", "tGUIComboBox", "tGUIGauge", "tGUIIcon", "tGUIInputLine",
                           "tGUIListBox", "tGUIPushButton", "tGUIRadioButton", "tGUIRadioGroup", "tGUISpinBox",
                           "tGUIStaticPanel", "tGUIStaticWidget", "tGUIStdConsole", "tGUIWindow"}) {
    tQClass Class = tFuzzAtom::StaticClass(CT_SpawnableConstructor);
    Class.ClassName.Set(UpCaseStr(Name));
    L->AddClass(Class);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 65536) return 0;
  UseThrowingLogger();
  static const bool Registered = (RegisterAtoms(), true);
  (void)Registered;
  tIFileMapper Stream;
  Stream.InitInMemory("UI\\Input.gui", Data, static_cast<int32_t>(Size));
  auto* Loader = NewObject<tGUILoader>();
  tAtomsList* Atoms = nullptr;
  try {
    Atoms = Loader->LoadGUI(Stream, "UI\\Input.gui");
  } catch (const tRefused&) {
  }
  if (Atoms) {
    size_t InTree = 0;
    for (int32_t I = 1; I <= Atoms->GetTotalItems(); ++I) InTree += CountTree(Atoms->GetAtom(I));
    if (InTree != LiveAtoms.size()) abort();
    Atoms->DeallocateAllItems();
    DonePlain(Atoms);
  }
  // The atoms of a refused layout: each one without a parent disposes its children.
  while (!LiveAtoms.empty()) {
    tGUIAtom* Root = *LiveAtoms.begin();
    while (Root->GetParentAtom()) Root = Root->GetParentAtom();
    tQObject::DisposeObject(Root);
  }
  tQObject::DisposeObject(Loader);
  Stream.Done();
  return 0;
}
