// tList: the engine's one container, an ordered growable pool of wrappers
// (tListItem), each holding one tQObject. A list is typed by a class name:
// every object added must be of that class or derive from it. Positions are
// 1-based. The list owns its wrappers, never the objects, unless a
// Deallocate... operation is called. Plain class: new + Init, Done + delete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "O_Object.h"

// True when A must come after B.
using tListItemsComparator = std::function<bool(tListItem* A, tListItem* B)>;

class tList : public tPlainObject {
public:
  static constexpr int32_t InitialSpace = 1000;

  void Init(const std::string& ItemsClass);
  void Done() override;
  virtual std::string GetListItemsClass() const { return ItemsClass; }
  virtual void AddItem(tListItem* Item);
  virtual void AddFirstItem(tListItem* Item);  // appends, like AddItem
  virtual void AddList(tList* List);
  virtual void RemoveFirstItem();
  virtual void RemoveItem(tQObject* ItemElement);
  virtual void RemoveAllItems();
  virtual void DeallocateItem(tQObject*& ItemElement);
  virtual void DeallocateAllItems();
  virtual void ShiftToEnd(tQObject* ItemElement);
  virtual void Sort(const tListItemsComparator& Comparator);
  virtual bool IsItemOnList(const tQObject* ItemElement) const;
  virtual tQObject* GetObject(int32_t N) const;
  virtual tListItem* GetItem(int32_t N) const;  // nil out of range
  virtual int32_t GetTotalItems() const { return TotalItems; }
  virtual bool IsEmpty() const { return TotalItems == 0; }

  // Adds an object with a fresh wrapper of its own.
  void Add(tQObject* Obj) { AddItem(Obj->AllocateListItem()); }

  int32_t GetAllocatedSpace() const { return AllocatedSpace; }

protected:
  std::string ItemsClass;
  std::vector<tListItem*> Items;  // pool entries 0..TotalItems-1
  int32_t TotalItems = 0;
  int32_t AllocatedSpace = 0;

private:
  int32_t IndexOf(const tQObject* ItemElement) const;  // 0-based, -1 when absent
  void RemoveAt(int32_t Index);
};

// A list of one item class T: its parameterless Init passes T's name as the
// item class, and Get returns the object at position N as a T. The engine's
// typed lists are this template under their own names, or thin subclasses of
// it where they add operations.
template <class T>
class tTypedList : public tList {
public:
  void Init() { tList::Init(T::ClassInfo().Name); }
  T* Get(int32_t N) const { return static_cast<T*>(GetObject(N)); }
  // The first object, from position 1, for which Test is true; nil when none.
  template <class tTest>
  T* FindFirst(const tTest& Test) const {
    for (int32_t N = 1; N <= TotalItems; ++N)
      if (T* Obj = Get(N); Test(Obj)) return Obj;
    return nullptr;
  }
};

// A list of any tQObject.
using tObjectsList = tTypedList<tQObject>;
