/*
 * Keeps an ordered vector of wrappers, each pointing at one object, and checks an object's class
 * as its wrapper is added. TotalItems is kept equal to the vector's size by every change. Removing
 * frees wrappers only, while the Deallocate operations dispose the objects as well. Public
 * positions start at 1 and the private helpers count from 0.
 */
#include "O_List.h"

#include <utility>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"

void tList::Init(const std::string& NewItemsClass) {
  tProcScope Trail("tList.Init(" + NewItemsClass + ")");
  ItemsClass = NewItemsClass;
  TotalItems = 0;
  // The capacity is counted, not reserved: most lists hold a few items, and
  // 1000 empty entries for each would be most of a small mesh's or layout's
  // memory.
  AllocatedSpace = InitialSpace;
}

void tList::Done() {
  tProcScope Trail("tList.Done()");
  RemoveAllItems();
  Items = {};
}

void tList::AddItem(tListItem* Item) {
  if (!Item) return;
  // Both guards come before the count changes, so a refused item is not counted.
  Logger->Guard(Item->ItemElement->DynamicCast(ItemsClass), "This list is for ", ItemsClass, " only");
  Logger->Guard(!Item->Owned, "This item is already on another list");
  ++TotalItems;
  if (TotalItems > AllocatedSpace) {
    // Only the count doubles: the 1001st item takes it from 1000 to 2000.
    AllocatedSpace *= 2;
    Logger->Log("Reallocating list pool to " + std::to_string(AllocatedSpace) + " items");
  }
  Items.push_back(Item);
}

void tList::AddFirstItem(tListItem* Item) { AddItem(Item); }

void tList::AddList(tList* List) {
  const int32_t Count = List->GetTotalItems();  // read once: adding a list to itself doubles it
  // Each object gets a fresh wrapper, because both lists free their own wrappers.
  for (int32_t I = 1; I <= Count; ++I) AddItem(List->GetItem(I)->ItemElement->AllocateListItem());
}

void tList::RemoveAt(int32_t Index) {
  // The index is not checked here; callers pass a valid 0-based one.
  DonePlain(Items[static_cast<size_t>(Index)]);
  Items.erase(Items.begin() + Index);
  --TotalItems;
}

void tList::RemoveFirstItem() {
  // On an empty list the range is 1..0, which 1 lies outside.
  CheckRange(1, 1, TotalItems);
  RemoveAt(0);
}

int32_t tList::IndexOf(const tQObject* ItemElement) const {
  for (int32_t I = 0; I < TotalItems; ++I)
    if (Items[static_cast<size_t>(I)]->ItemElement == ItemElement) return I;
  return -1;
}

void tList::RemoveItem(tQObject* ItemElement) {
  tProcScope Trail("tList.RemoveItem()");
  // An object added twice loses just its earliest wrapper.
  const int32_t Index = IndexOf(ItemElement);
  if (Index < 0) Logger->Fatal("Item not found in the list");
  RemoveAt(Index);
}

void tList::RemoveAllItems() {
  for (tListItem* Item : Items) DonePlain(Item);
  Items.clear();
  TotalItems = 0;
}

void tList::DeallocateItem(tQObject*& ItemElement) {
  RemoveItem(ItemElement);
  tQObject::DisposeObject(ItemElement);
}

void tList::DeallocateAllItems() {
  const int32_t Count = GetTotalItems();
  for (int32_t I = 0; I < Count; ++I) {
    tListItem* Item = Items[static_cast<size_t>(I)];
    // The object goes first, since its pointer is read through the wrapper.
    tQObject::DisposeObject(Item->ItemElement);
    DonePlain(Item);
  }
  Items.clear();
  TotalItems = 0;
}

void tList::ShiftToEnd(tQObject* ItemElement) {
  tProcScope Trail("tList.ShiftToEnd()");
  const int32_t Index = IndexOf(ItemElement);
  if (Index < 0) Logger->Fatal("Item not found in the list");
  tListItem* Item = Items[static_cast<size_t>(Index)];
  Items.erase(Items.begin() + Index);
  // The same wrapper moves, so the count stays as it was: A, B, C with A shifted becomes B, C, A.
  Items.push_back(Item);
}

void tList::Sort(const tListItemsComparator& Comparator) {
  // Bubble sort: equal items never change places, so the order of ties is kept.
  for (int32_t Pass = 0; Pass < TotalItems; ++Pass) {
    bool Swapped = false;
    for (int32_t J = 0; J + 1 < TotalItems; ++J) {
      // True means the left item must come later. With ascending order, 3, 1, 2 becomes 1, 2, 3 in
      // the first pass, and the second swaps nothing and ends the sort.
      if (Comparator(Items[static_cast<size_t>(J)], Items[static_cast<size_t>(J + 1)])) {
        std::swap(Items[static_cast<size_t>(J)], Items[static_cast<size_t>(J + 1)]);
        Swapped = true;
      }
    }
    if (!Swapped) break;
  }
}

bool tList::IsItemOnList(const tQObject* ItemElement) const { return IndexOf(ItemElement) >= 0; }

tListItem* tList::GetItem(int32_t N) const {
  if (N < 1 || N > TotalItems) return nullptr;
  return Items[static_cast<size_t>(N - 1)];
}

tQObject* tList::GetObject(int32_t N) const {
  // Unlike GetItem, which returns nil, a position outside the list goes to the range check.
  CheckRange(N, 1, TotalItems);
  return Items[static_cast<size_t>(N - 1)]->ItemElement;
}
