// tObjectsLinker: the registry of classes (in registration order, at most
// MAX_CLASSES), instantiation by name, loaders by file extension, and the
// object graph of every live tQObject with its echo lines, lookups by
// identifier, proxies, broadcasts and the report of objects left at the end.
#pragma once

#include <string>
#include <vector>

#include "O_Linker.h"
#include "O_List.h"
#include "O_Registrations.h"

class tObjectsLinker : public tLinker {
  Q_CLASS(tObjectsLinker, tLinker)
public:
  static constexpr int MAX_CLASSES = 1000;

  void Init() override;
  void Done() override;

  void RegisterClasses() override;
  void AddClass(const tQClass& Class) override;
  void RemoveClass(const tQClass& Class) override;
  void IntroduceClass(tQClass& Class) override;
  std::string IntroduceVMT(const tClassInfo* Class) override;
  bool IsClassValid(const tQClass& Class) override;
  tQObject* InstantiateClassByName(const std::string& ClassName, const std::string& Params) override;
  bool FindClass(const std::string& ClassName, tQClass& Class) override;
  tProxy* CreateProxy(tQObject* Obj) override;
  void AddObject(tQObject* Obj) override;
  void RemoveObject(tQObject* Obj) override;
  void LoadAllPackages() override;
  tQObject* FindObject(uint64_t ObjectGUID) override;
  bool FindInterface(const std::string& ClassName, int32_t& StartIndex, tQClass& Class) override;
  bool FindFileLoader(const std::string& Family, const std::string& FileName, tQClass& Class) override;
  void BroadcastEngineInit() override;
  void BroadcastBeginPlay() override;

  void CallMethodForAllObjects(const std::string& MethodName);
  void LoadPackage(const std::string& FileName);
  // The system path at which the packages folder Folder (a system path) lies
  // once the links above it are followed, ending in "/": the one folder
  // packages are loaded from. Empty when it cannot be told.
  static std::string PackagesLanding(const std::string& Folder);
  // Ends the start, before the package FileName is opened, when it leads
  // (through links) anywhere outside the folder Allowed.
  static void RefuseLeadingOutside(const std::string& FileName, const std::string& Allowed);

  // Console commands.
  void EnumClassesC(const std::string& Params);
  void SpawnClassC(const std::string& Params);
  void ClassInfoC(const std::string& Params);

  int32_t GetActiveClasses() const { return static_cast<int32_t>(Classes.size()); }
  const tQClass& GetClassEntry(int32_t N) const;  // 1-based
  int32_t GetTotalObjects() const { return ObjectsGraph.GetTotalItems(); }
  tQObject* GetGraphObject(int32_t N) const { return ObjectsGraph.GetObject(N); }

private:
  int32_t IndexOfClass(const std::string& UpperName) const;  // 0-based, -1 when absent

  std::vector<tQClass> Classes;
  tObjectsList ObjectsGraph;
  std::vector<tOSLibrary*> Packages;  // loaded libraries, released at the end
  tRegistrations Registrations;  // the commands registered by LoadAllPackages
};

// A reference to an object on a linker's graph by its identifier.
class tObjectProxy : public tProxy {
public:
  using tProxy::Init;  // the proxy's own form stays beside this one
  void Init(tQObject* Obj, tObjectsLinker* Linker);
  bool IsAlive() override { return GetObject() != nullptr; }
  // The object while it lives; nil once it has left the graph.
  tQObject* GetObject() override;

  tObjectsLinker* LocalLinker = nullptr;
  int32_t IndexOnObjectsGraph = -1;
};
