// tPlainObject: the base of the plain classes, those outside tQObject (output
// devices, OS services, lists and their wrappers, parsers, streams, INI files,
// directory entries). They are not tracked: they are made with new + Init and
// ended with DonePlain, which runs the virtual Done and then deletes the
// object through the virtual destructor of this base.
#pragma once

#include <concepts>

class tPlainObject {
public:
  tPlainObject() = default;
  tPlainObject(const tPlainObject&) = delete;
  tPlainObject& operator=(const tPlainObject&) = delete;
  virtual ~tPlainObject() = default;

  // The engine's destructor of a plain object: releases what Init took.
  virtual void Done() {}
};

// Ends a plain object (Done, then free) and clears the reference.
template <class T>
  requires std::derived_from<T, tPlainObject>
void DonePlain(T*& P) {
  if (P) {
    tPlainObject* Obj = P;
    Obj->Done();
    delete Obj;
    P = nullptr;
  }
}
