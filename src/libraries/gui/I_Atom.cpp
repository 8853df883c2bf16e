#include "I_Atom.h"

#include "Globals.h"
#include "O_OutputDevice.h"

Q_DEFINE_CLASS(tGUIAtom, tRenderable)

tAtomsList* NewAtomsList() {
  auto* List = new tAtomsList;
  List->Init();
  return List;
}

void tGUIAtom::Init() {
  tRenderable::Init();
  FChildsList = NewAtomsList();
  FParentAtom = nullptr;
  FAtomID.clear();
  FUpdateNeeded = true;
}

void tGUIAtom::Done() {
  tProcScope Trail("tGUIAtom.Done()");
  if (FChildsList) {
    // Leaf first: the deepest atom down the first children goes, then the
    // next, so no atom is disposed inside another's disposal and the call
    // trail is as deep for a tree of any depth; each child still ends, with
    // all it holds, before its next sibling.
    while (GetChildsNumber() > 0) {
      tGUIAtom* Owner = this;
      tGUIAtom* Leaf = GetChild(1);
      while (Leaf->GetChildsNumber() > 0) {
        Owner = Leaf;
        Leaf = Leaf->GetChild(1);
      }
      tQObject* Item = Leaf;
      Owner->FChildsList->DeallocateItem(Item);
    }
    DonePlain(FChildsList);
  }
  tRenderable::Done();
}

tGUIAtom* tGUIAtom::GetChild(int32_t I) { return FChildsList->GetAtom(I); }

int32_t tGUIAtom::GetChildsNumber() { return FChildsList->GetTotalItems(); }

tGUIAtom* tGUIAtom::AddChildAtom(tGUIAtom* Atom) {
  Atom->SetParentAtom(this);
  FChildsList->Add(Atom);
  return Atom;
}

void tGUIAtom::RemoveAllChildAtoms() {
  FChildsList->DeallocateAllItems();
  DonePlain(FChildsList);
  FChildsList = NewAtomsList();
}

void tGUIAtom::ToFront(tGUIAtom* Atom) { FChildsList->ShiftToEnd(Atom); }

void tGUIAtom::AddChildList(tAtomsList* List) {
  for (int32_t N = 1; N <= List->GetTotalItems(); ++N) FChildsList->Add(List->GetAtom(N));
  for (int32_t N = 1; N <= GetChildsNumber(); ++N) GetChild(N)->SetParentAtom(this);
}

void tGUIAtom::AddParameter(const std::string& Param, const std::string& Value) {
  if (Param == "ID") FAtomID = Value;
}

void tGUIAtom::RemoveChild(tGUIAtom* Atom) {
  tProcScope Trail("tGUIAtom.RemoveChild()");
  tQObject* Child = Atom;
  FChildsList->DeallocateItem(Child);
}

void tGUIAtom::RenderHierarchy() {
  if (FUpdateNeeded) Update();
  FUpdateNeeded = false;
  Render();
  for (int32_t N = 1; N <= GetChildsNumber(); ++N) GetChild(N)->RenderHierarchy();
  PostRender();
}
