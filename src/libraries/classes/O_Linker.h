// tLinker: the class registry, the object graph of live objects, proxies,
// package libraries and the broadcasts of published operations, behind the
// global Linker. Class records are tQClass; names compare without regard to case.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"

class tLinker : public tQObject {
  Q_CLASS(tLinker, tQObject)
public:
  virtual void RegisterClasses() = 0;
  virtual void AddClass(const tQClass& Class) = 0;
  virtual void RemoveClass(const tQClass& Class) = 0;
  virtual void IntroduceClass(tQClass& Class) = 0;
  virtual std::string IntroduceVMT(const tClassInfo* Class) = 0;
  virtual bool IsClassValid(const tQClass& Class) = 0;
  // A new object the caller owns.
  virtual tQObject* InstantiateClassByName(const std::string& ClassName, const std::string& Params) = 0;
  virtual bool FindClass(const std::string& ClassName, tQClass& Class) = 0;
  // A new proxy the caller owns.
  virtual tProxy* CreateProxy(tQObject* Obj) = 0;
  virtual void AddObject(tQObject* Obj) = 0;
  virtual void RemoveObject(tQObject* Obj) = 0;
  virtual void LoadAllPackages() = 0;
  // The live object with the full 64-bit identifier, or nil.
  virtual tQObject* FindObject(uint64_t ObjectGUID) = 0;
  virtual bool FindInterface(const std::string& ClassName, int32_t& StartIndex, tQClass& Class) = 0;
  virtual bool FindFileLoader(const std::string& Family, const std::string& FileName, tQClass& Class) = 0;
  virtual void BroadcastEngineInit() = 0;
  virtual void BroadcastBeginPlay() = 0;
};
