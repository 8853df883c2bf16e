/*
 * Checks a one-based list that wraps each object in an item of its own and accepts objects of one
 * class and its descendants, and a list that disposes what it holds. In the fixture, Made owns the
 * objects and List merely refers to them, so a test can remove objects and still read them.
 * TearDown ends the list first and the objects after it.
 */
#include "O_List.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Q_Exceptions.h"
#include "TestEnvironment.h"

namespace {

class tItem : public tQObject {
  Q_CLASS(tItem, tQObject)
public:
  int Key = 0;
  int Tag = 0;
};
Q_DEFINE_CLASS(tItem, tQObject)

class tSpecialItem : public tItem {
  Q_CLASS(tSpecialItem, tItem)
};
Q_DEFINE_CLASS(tSpecialItem, tItem)

class tOther : public tQObject {
  Q_CLASS(tOther, tQObject)
};
Q_DEFINE_CLASS(tOther, tQObject)

// A list typed for tItem with some items to work on; disposes them at the end.
class ListTest : public ::testing::Test {
protected:
  void SetUp() override { List.Init("tItem"); }
  void TearDown() override {
    List.Done();
    for (tItem*& I : Made) tQObject::DisposeObject(I);
  }
  // Made must receive an object just once, since TearDown disposes each entry and a second
  // disposal of one object is fatal.
  tItem* Make(int Key, int Tag = 0) {
    tItem* I = NewObject<tItem>();
    I->Key = Key;
    I->Tag = Tag;
    Made.push_back(I);
    return I;
  }
  std::vector<int> Keys() {
    std::vector<int> R;
    for (int N = 1; N <= List.GetTotalItems(); ++N) R.push_back(static_cast<tItem*>(List.GetObject(N))->Key);
    return R;
  }
  tList List;
  std::vector<tItem*> Made;
};

TEST_F(ListTest, AddsInOrderOneBased) {
  List.Add(Make(1));
  List.AddFirstItem(Make(2)->AllocateListItem());  // appends too
  List.AddItem(nullptr);                            // ignored
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2}));
  EXPECT_EQ(List.GetItem(0), nullptr);
  EXPECT_EQ(List.GetItem(3), nullptr);
  EXPECT_THROW(List.GetObject(3), ERunError);
  EXPECT_EQ(List.GetListItemsClass(), "tItem");
}

TEST_F(ListTest, PoolDoublesWithALogLine) {
  for (int I = 0; I < 1000; ++I) List.Add(Make(I));
  EXPECT_EQ(List.GetAllocatedSpace(), 1000);
  // 1000 items exactly fill the pool; the 1001st is the first that makes it double.
  List.Add(Make(1000));
  EXPECT_EQ(List.GetAllocatedSpace(), 2000);
  EXPECT_NE(TestLogLines().back().find("\"Reallocating list pool to 2000 items\""), std::string::npos);
  // From 1001 items these 1000 lead to 2001, one more than 2000, so one more doubling follows.
  for (int I = 0; I < 1000; ++I) List.Add(Make(I));
  EXPECT_EQ(List.GetAllocatedSpace(), 4000);
  EXPECT_NE(TestLogLines().back().find("\"Reallocating list pool to 4000 items\""), std::string::npos);
  EXPECT_EQ(List.GetTotalItems(), 2001);
}

// The capacity is counted, while the pool holds entries for the items on
// the list only.
TEST_F(ListTest, PoolHoldsTheItemsNotTheCapacity) {
  struct tPoolList : tList {
    size_t PoolEntries() const { return Items.capacity(); }
  } Small;
  Small.Init("tItem");
  EXPECT_EQ(Small.GetAllocatedSpace(), 1000);
  EXPECT_EQ(Small.PoolEntries(), 0u);
  for (int I = 0; I < 3; ++I) Small.Add(Make(I));
  EXPECT_EQ(Small.GetAllocatedSpace(), 1000);
  EXPECT_LE(Small.PoolEntries(), 4u);
  Small.Done();
}

TEST_F(ListTest, TypeCheckAcceptsDescendantsOnly) {
  tSpecialItem* S = NewObject<tSpecialItem>();
  Made.push_back(S);
  List.Add(S);
  EXPECT_EQ(List.GetTotalItems(), 1);
  ExpectFatal([&] { List.Add(NewObject<tOther>()); }, "This list is for tItem only");
}

TEST_F(ListTest, SortIsStable) {
  for (auto [K, T] : {std::pair{3, 0}, {1, 0}, {3, 1}, {2, 0}, {1, 1}}) List.Add(Make(K, T));
  // With no pair out of order, nothing may move.
  List.Sort([](tListItem*, tListItem*) { return false; });
  EXPECT_EQ(Keys(), (std::vector<int>{3, 1, 3, 2, 1}));
  // The function says whether A belongs after B, so > sorts upwards. Equal keys keep the order
  // they were added in: key 3 with tag 0 stays ahead of key 3 with tag 1, which puts tag 0 at
  // position 4.
  List.Sort([](tListItem* A, tListItem* B) {
    return static_cast<tItem*>(A->ItemElement)->Key > static_cast<tItem*>(B->ItemElement)->Key;
  });
  EXPECT_EQ(Keys(), (std::vector<int>{1, 1, 2, 3, 3}));
  EXPECT_EQ(static_cast<tItem*>(List.GetObject(1))->Tag, 0);
  EXPECT_EQ(static_cast<tItem*>(List.GetObject(4))->Tag, 0);
}

TEST_F(ListTest, RemovingKeepsOrderAndTheObjects) {
  tItem* A = Make(1);
  tItem* B = Make(2);
  List.Add(A);
  List.Add(B);
  List.Add(A);
  List.Add(Make(3));
  List.RemoveItem(A);  // the first occurrence only
  EXPECT_EQ(Keys(), (std::vector<int>{2, 1, 3}));
  List.ShiftToEnd(B);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 3, 2}));
  // This drops the remaining occurrence of A, so the checks below no longer find it.
  List.RemoveFirstItem();
  EXPECT_EQ(Keys(), (std::vector<int>{3, 2}));
  EXPECT_TRUE(List.IsItemOnList(B));
  EXPECT_FALSE(List.IsItemOnList(A));
  List.RemoveAllItems();
  EXPECT_TRUE(List.IsEmpty());
  EXPECT_EQ(A->Key, 1);  // still alive: disposed by the fixture

  // The unary plus turns both lambdas into plain function pointers, giving the braced list one
  // element type. The list is empty by now, so neither call can find A.
  for (size_t Row = 0;
       auto Op : {+[](tList& L, tItem* I) { L.RemoveItem(I); }, +[](tList& L, tItem* I) { L.ShiftToEnd(I); }}) {
    ExpectFatal([&] { Op(List, A); }, "Item not found in the list", "", AtRow(Row++));
  }
}

TEST_F(ListTest, AddListCopiesAndAddingItselfDoubles) {
  tList Other;
  Other.Init("tQObject");
  List.Add(Make(1));
  List.Add(Make(2));
  Other.AddList(&List);
  EXPECT_EQ(Other.GetTotalItems(), 2);
  EXPECT_NE(Other.GetItem(1), List.GetItem(1));  // a wrapper of its own
  EXPECT_EQ(Other.GetObject(1), List.GetObject(1));
  // Just the two items present at the start are copied; a walk that followed the growing list
  // would not end.
  List.AddList(&List);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 1, 2}));
  Other.Done();
}

TEST(List, DeallocateDisposesTheObjects) {
  tObjectsList L;
  L.Init();
  L.Add(NewObject<tItem>());
  L.Add(NewObject<tOther>());
  tQObject* Third = NewObject<tItem>();
  L.Add(Third);
  L.DeallocateItem(Third);
  EXPECT_EQ(Third, nullptr);
  L.DeallocateAllItems();
  EXPECT_TRUE(L.IsEmpty());
  L.Done();
}

}  // namespace
