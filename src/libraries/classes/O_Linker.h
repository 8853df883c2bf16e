// tLinker: the class registry, the object graph of live objects, proxies,
// package libraries and the broadcasts of published operations, behind the
// global Linker. Class records are tQClass; names compare without regard to case.
#pragma once

#include <cstdint>
#include <string>

#include "O_Object.h"

[[noreturn]] void FatalNotOfFamily(const std::string& ClassName, const std::string& Family);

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

  // Instantiates a class named by configuration for a role of type T. The
  // family is read from the class record first: a class of another family
  // ends the program with a clear message before any of its code runs.
  template <class T>
  T* InstantiateAs(const std::string& ClassName, const std::string& Params);
  // InstantiateAs of the class that key Key of section Section of engine.ini
  // names: a key that is missing or empty, a name of no class and a class of
  // another family are fatal, naming the key and the file.
  template <class T>
  T* InstantiateConfigured(const std::string& Section, const std::string& Key, const std::string& Params = "");

 private:
  // The class that the key names, with its record in Class; refused when the
  // key is missing or empty or names no class.
  std::string ConfiguredClass(const std::string& Section, const std::string& Key, tQClass& Class);
};

// "[Section].Key of" the engine.ini file, for messages.
std::string ConfiguredKeyText(const std::string& Section, const std::string& Key);

// The linker behind the global Linker instantiates for everyone. A name not
// registered at all is left to InstantiateClassByName, which reports it.
template <class T>
T* tLinker::InstantiateAs(const std::string& ClassName, const std::string& Params) {
  tQClass Class;
  if (FindClass(ClassName, Class) && !Class.StaticClass->IsA(&T::ClassInfo()))
    FatalNotOfFamily(Class.ClassName.Get(), T::ClassInfo().Name);
  return static_cast<T*>(InstantiateClassByName(ClassName, Params));
}

template <class T>
T* tLinker::InstantiateConfigured(const std::string& Section, const std::string& Key, const std::string& Params) {
  tQClass Class;
  const std::string Name = ConfiguredClass(Section, Key, Class);
  if (!Class.StaticClass->IsA(&T::ClassInfo()))
    FatalNotOfFamily(Class.ClassName.Get(),
                     std::string(T::ClassInfo().Name) + " (" + ConfiguredKeyText(Section, Key) + ")");
  return static_cast<T*>(InstantiateClassByName(Name, Params));
}
