// Atoms and responders: the tree's ownership (a parent disposes its subtree),
// the drawing order of RenderHierarchy with its update flag, the order
// changes of ToFront and AddChildList, the "ID" parameter, the responder's
// defaults, and the typed children list.
#include "I_Atom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "I_Responder.h"

namespace {

std::vector<std::string> Calls;

// An atom that writes its drawing steps and its end into Calls; one that is
// told to asks for another update from inside its Update.
class tLoggingAtom : public tGUIResponder {
  Q_CLASS(tLoggingAtom, tGUIResponder)
public:
  void Update() override {
    Calls.push_back(Name + ".Update");
    if (ForceInUpdate) ForceUpdate();
  }
  void Render() override { Calls.push_back(Name + ".Render"); }
  void PostRender() override { Calls.push_back(Name + ".PostRender"); }
  void Done() override {
    Calls.push_back(Name + ".Done");
    tGUIResponder::Done();
  }
  std::string Name;
  bool ForceInUpdate = false;
};
Q_DEFINE_CLASS(tLoggingAtom, tGUIResponder)

tLoggingAtom* NewAtom(const std::string& Name) {
  auto* A = NewObject<tLoggingAtom>();
  A->Name = Name;
  return A;
}

class GUIAtom : public ::testing::Test {
protected:
  void SetUp() override { Calls.clear(); }
  void TearDown() override {
    if (Root) tQObject::DisposeObject(Root);
  }
  // Root with the children A, B, C.
  void MakeTree() {
    Root = NewAtom("Root");
    for (const char* Name : {"A", "B", "C"}) Root->AddChildAtom(NewAtom(Name));
  }
  std::string ChildNames() {
    std::string S;
    for (int32_t N = 1; N <= Root->GetChildsNumber(); ++N) S += static_cast<tLoggingAtom*>(Root->GetChild(N))->Name;
    return S;
  }
  tLoggingAtom* Root = nullptr;
};

TEST_F(GUIAtom, NewAtomHasNoIdentifierParentOrChildrenAndUpdatesBeforeItsFirstDrawing) {
  Root = NewAtom("Root");
  EXPECT_EQ(Root->GetAtomID(), "");
  EXPECT_EQ(Root->GetParentAtom(), nullptr);
  EXPECT_EQ(Root->GetChildsNumber(), 0);
  Root->RenderHierarchy();
  EXPECT_EQ(Calls, (std::vector<std::string>{"Root.Update", "Root.Render", "Root.PostRender"}));
}

TEST_F(GUIAtom, DisposingTheRootDisposesTheWholeSubtree) {
  MakeTree();
  static_cast<tLoggingAtom*>(Root->GetChild(2))->AddChildAtom(NewAtom("B1"));
  tQObject::DisposeObject(Root);
  // Leaf first: B's child goes before B, each child before its next sibling.
  EXPECT_EQ(Calls, (std::vector<std::string>{"Root.Done", "A.Done", "B1.Done", "B.Done", "C.Done"}));
}

TEST_F(GUIAtom, RemovingChildrenDisposesThemAndLeavesAUsableList) {
  MakeTree();
  Root->RemoveChild(Root->GetChild(2));
  EXPECT_EQ(Calls, (std::vector<std::string>{"B.Done"}));
  EXPECT_EQ(ChildNames(), "AC");
  Root->RemoveAllChildAtoms();
  EXPECT_EQ(Root->GetChildsNumber(), 0);
  Root->AddChildAtom(NewAtom("D"));
  EXPECT_EQ(ChildNames(), "D");
}

TEST_F(GUIAtom, HierarchyDrawsItselfThenChildrenInOrderThenPostRender) {
  MakeTree();
  Root->RenderHierarchy();
  EXPECT_EQ(Calls, (std::vector<std::string>{"Root.Update", "Root.Render", "A.Update", "A.Render", "A.PostRender",
                                             "B.Update", "B.Render", "B.PostRender", "C.Update", "C.Render",
                                             "C.PostRender", "Root.PostRender"}));
  // The flags are cleared: the next frame only draws.
  Calls.clear();
  Root->GetChild(2)->ForceUpdate();
  Root->RenderHierarchy();
  EXPECT_EQ(Calls, (std::vector<std::string>{"Root.Render", "A.Render", "A.PostRender", "B.Update", "B.Render",
                                             "B.PostRender", "C.Render", "C.PostRender", "Root.PostRender"}));
}

TEST_F(GUIAtom, UpdateAskedForInsideUpdateIsLost) {
  Root = NewAtom("Root");
  Root->ForceInUpdate = true;
  Root->RenderHierarchy();
  EXPECT_FALSE(Root->IsUpdateNeeded());
}

TEST_F(GUIAtom, ToFrontMovesAChildToTheEnd) {
  MakeTree();
  Root->ToFront(Root->GetChild(1));
  EXPECT_EQ(ChildNames(), "BCA");
}

TEST_F(GUIAtom, ChildListIsAppendedInOrderAndEveryChildGetsTheParent) {
  MakeTree();
  tLoggingAtom* Other = NewAtom("Other");
  Root->GetChild(1)->SetParentAtom(Other);  // an old child whose parent is wrong
  tAtomsList* List = NewAtomsList();
  List->Add(NewAtom("D"));
  List->Add(NewAtom("E"));
  Root->AddChildList(List);
  EXPECT_EQ(ChildNames(), "ABCDE");
  for (int32_t N = 1; N <= Root->GetChildsNumber(); ++N) EXPECT_EQ(Root->GetChild(N)->GetParentAtom(), Root) << N;
  EXPECT_EQ(List->GetTotalItems(), 2);  // the caller's list is left as it was
  EXPECT_EQ(static_cast<tLoggingAtom*>(List->GetAtom(1))->Name, "D");
  DonePlain(List);
  tQObject::DisposeObject(Other);
}

TEST_F(GUIAtom, IdentifierComesFromTheUpperCaseParameterAlone) {
  Root = NewAtom("Root");
  Root->AddParameter("id", "lower");
  EXPECT_EQ(Root->GetAtomID(), "");
  Root->AddParameter("ID", "Main");
  EXPECT_EQ(Root->GetAtomID(), "Main");
}

TEST_F(GUIAtom, ResponderPassesEveryKeyOnAndItsTimerAsksNothing) {
  Root = NewAtom("Root");
  for (int Key = 0; Key < 256; ++Key) {
    EXPECT_TRUE(Root->GUI_Key(static_cast<uint8_t>(Key), true));
    EXPECT_TRUE(Root->GUI_Key(static_cast<uint8_t>(Key), false));
  }
  EXPECT_EQ(Root->GUI_Timer(0.01f), GUIMSG_NOTHING);
}

TEST_F(GUIAtom, ChildrenListTakesAtomsOnly) {
  ExpectFatal(
      [] {
        tAtomsList* List = NewAtomsList();
        List->Add(NewObject<tQObject>());
      },
      "This list is for tGUIAtom only");
}

}  // namespace
