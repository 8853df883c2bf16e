/*
 * Keeps two collections: a table of class entries and a graph of live objects. Classes enter the
 * table through AddClass, first the built-in ones and then those of each package library, and are
 * found again by name, by family or by file extension. Objects join the graph through AddObject
 * and leave through RemoveObject, and broadcasts, lookups by identifier and proxies all walk that
 * graph by 1-based position. Init must run before classes are registered, and Done takes back the
 * console commands, reports the objects left and only then releases the libraries.
 */
#include "C_Linker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "C_ClassTable.h"
#include "C_Packages.h"
#include "O_Console.h"
#include "O_FileSystem.h"
#include "Globals.h"
#include "O_OSSystem.h"
#include "O_OutputDevice.h"
#include "Q_Exceptions.h"
#include "Utils.h"

Q_DEFINE_CLASS(tObjectsLinker, tLinker)

namespace {

// The extension of a file name with its dot, in upper case; empty when none.
std::string UpperExtension(const std::string& FileName) {
  // The slash is looked for because a dot in a folder name is no extension: in "Maps.v2\readme"
  // the last dot is at 4 and the last slash at 7, so the result is empty. Only the last dot
  // counts, so "a.tar.gz" gives ".GZ".
  const size_t Slash = FileName.find_last_of("\\/");
  const size_t Dot = FileName.find_last_of('.');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return "";
  return UpCaseStr(FileName.substr(Dot));
}

}  // namespace

void tObjectsLinker::Init() {
  tProcScope Trail("tObjectsLinker.Init()");
  inherited::Init();
  ObjectsGraph.Init();
  Classes.clear();
  // AddClass never lets the table grow past MAX_CLASSES, so with this much reserved the vector
  // does not move its entries, and references handed out by GetClassEntry keep pointing into the
  // table.
  Classes.reserve(MAX_CLASSES);
}

void tObjectsLinker::Done() {
  // Before the report: the console's command objects leave the graph as they go.
  Registrations.TakeBack();
  // Straight to standard output: the report is the program's last word.
  printf("Objects left: %d\n", ObjectsGraph.GetTotalItems());
  for (int32_t N = 1; N <= ObjectsGraph.GetTotalItems(); ++N) printf("%s\n", ObjectsGraph.GetObject(N)->ClassName().c_str());
  fflush(stdout);
  // Libraries are released after the report, since an object left over from a package class may
  // need its library's code or data to tell its name.
  for (tOSLibrary*& Library : Packages) DonePlain(Library);
  Packages.clear();
  ObjectsGraph.Done();
  inherited::Done();
}

void tObjectsLinker::RegisterClasses() {
  tProcScope Trail("RegisterClasses()");
  RegisterBuiltInClasses(*this);
}

// The comparison is exact, so the caller passes the name already in upper case, the form in which
// AddClass stores it. The result counts from 0, while GetClassEntry and FindInterface count from
// 1.
int32_t tObjectsLinker::IndexOfClass(const std::string& UpperName) const {
  for (size_t I = 0; I < Classes.size(); ++I)
    if (Classes[I].ClassName.Get() == UpperName) return static_cast<int32_t>(I);
  return -1;
}

const tQClass& tObjectsLinker::GetClassEntry(int32_t N) const {
  CheckRange(N, 1, GetActiveClasses());
  return Classes[static_cast<size_t>(N - 1)];
}

// A new name is appended. A taken name is accepted only as a patch: the new entry must be marked
// as one, come from a package and be no older than the entry it replaces, which must not be a
// patch itself. A class can therefore be patched once; a second patch ends the start. The work is
// done on a copy because the name and the ancestor are rewritten before storing.
void tObjectsLinker::AddClass(const tQClass& Class) {
  tQClass R = Class;
  const std::string Name = UpCaseStr(R.ClassName.Get());
  tProcScope Trail("tObjectsLinker.AddClass(" + R.ClassName.Get() + ")");
  const int32_t Existing = IndexOfClass(Name);
  // The limit applies to new names only. A patch takes over an existing place, so it still fits
  // when all 1000 are used.
  if (Existing < 0 && GetActiveClasses() >= MAX_CLASSES) Logger->Fatal("Unable to register class: ActiveClasses>MAX_CLASSES");
  R.ClassName.Set(Name);
  if (Existing >= 0) {
    const tQClass& Old = Classes[static_cast<size_t>(Existing)];
    // Both packages are named: the one that registered the class and the one that registers it again.
    if (Old.Patch || !R.Patch)
      Logger->Fatal("Unable to register class: duplicate name: " + Name + " (registered by " + Old.PackageName.Get() +
                    ", and again by " + R.PackageName.Get() + ")");
    if (R.PackageID == nullptr) Logger->Fatal("Unable to use patch from CORE_PACKAGE for class: duplicate name: " + Name);
    // The dates are compared as text, so they must be written so that alphabetical order is also
    // time order. Equal dates are accepted.
    if (R.CompilationDate.Get() < Old.CompilationDate.Get())
      Logger->Fatal("Patch for class " + Name + " is older than CORE_PACKAGE class");
    // The ancestor is worked out while the old entry is still in place. A patch derived from the
    // very class it replaces finds that class as the engine's own; once overwritten, the entry
    // would carry a package and be passed over. The patch then keeps the old position, so the
    // search order stays the same.
    IntroduceClass(R);
    Classes[static_cast<size_t>(Existing)] = R;
    return;
  }
  IntroduceClass(R);
  Classes.push_back(R);
}

// The last entry moves into the freed place, which avoids shifting the rest but changes the search
// order: removing B from A B C D E leaves A E C D. The name is used as given, so the entry passed
// in must already carry it in upper case, as one obtained from FindClass does.
void tObjectsLinker::RemoveClass(const tQClass& Class) {
  tProcScope Trail("tObjectsLinker.RemoveClass()");
  const std::string Name = Class.ClassName.Get();
  const int32_t Index = IndexOfClass(Name);
  if (Index < 0) Logger->Fatal("Class not found: " + Name);
  Classes[static_cast<size_t>(Index)] = Classes.back();
  Classes.pop_back();
}

void tObjectsLinker::IntroduceClass(tQClass& Class) {
  const tClassInfo* Static = Class.StaticClass;
  if (Class.PackageID == nullptr)
    Class.ExpandsClass.Set(Static && Static->Parent ? Static->Parent->UpperName : "");
  else
    Class.ExpandsClass.Set(IntroduceVMT(Static));
}

// Package classes are compiled against the engine's own classes, so their
// ancestry already leads into the engine: the walk finds the first ancestor
// that the engine registered and names it.
std::string tObjectsLinker::IntroduceVMT(const tClassInfo* Class) {
  // Suppose a package class P derives from Q of the same package, and Q from tActor. Q is skipped
  // because its entry, if it has one, carries a package; the next step finds TACTOR, which is
  // returned. The log line then names Q, the class directly below the engine's one, and not P. An
  // engine class that has been patched also carries a package, so later descendants are tied to an
  // ancestor above it.
  for (const tClassInfo* Current = Class; Current && Current->Parent; Current = Current->Parent) {
    const tClassInfo* Parent = Current->Parent;
    const int32_t Index = IndexOfClass(Parent->UpperName);
    if (Index >= 0 && Classes[static_cast<size_t>(Index)].PackageID == nullptr) {
      Logger->Log("Class " + Current->UpperName + " expands " + Parent->UpperName);
      return Parent->UpperName;
    }
  }
  Logger->Fatal("Unable to determine class ancestor");
}

// The caller receives a copy, so changing it does not touch the table. When the name is absent,
// Class is left as it was.
bool tObjectsLinker::FindClass(const std::string& ClassName, tQClass& Class) {
  const int32_t Index = IndexOfClass(UpCaseStr(ClassName));
  if (Index < 0) return false;
  Class = Classes[static_cast<size_t>(Index)];
  return true;
}

// The object is made from whatever entry holds the name now, so after a package has patched a
// class, creation by that name uses the patch. An unknown name is fatal, and callers need not test
// for it.
tQObject* tObjectsLinker::InstantiateClassByName(const std::string& ClassName, const std::string& Params) {
  tProcScope Trail("tObjectsLinker.InstantiateClassByName(" + ClassName + ",\"" + Params + "\")");
  const std::string Name = UpCaseStr(ClassName);
  tQClass R;
  if (!FindClass(Name, R)) Logger->Fatal("Unable to instantiate class: class not found: " + Name + ReadingPlace());
  return tQObject::Instantiate(R, Params);
}

// StartIndex is both input and output. On a match it holds the number of the class found, so a
// caller that wants the next one must add 1 first; without a match it is unchanged. Values below 1
// start at 1. Abstract classes are returned too, and the caller has to sort them out.
bool tObjectsLinker::FindInterface(const std::string& ClassName, int32_t& StartIndex, tQClass& Class) {
  for (int32_t N = StartIndex < 1 ? 1 : StartIndex; N <= GetActiveClasses(); ++N) {
    const tClassInfo* Static = Classes[static_cast<size_t>(N - 1)].StaticClass;
    for (const tClassInfo* C = Static; C; C = C->Parent) {
      if (C->UpperName == UpCaseStr(ClassName)) {
        StartIndex = N;
        Class = Classes[static_cast<size_t>(N - 1)];
        return true;
      }
    }
  }
  return false;
}

bool tObjectsLinker::FindFileLoader(const std::string& Family, const std::string& FileName, tQClass& Class) {
  tProcScope Trail("tObjectsLinker.FindFileLoader(" + FileName + ")");
  const std::string Ext = UpperExtension(FileName);
  int32_t Index = 1;
  tQClass R;
  while (FindInterface(Family, Index, R)) {
    const tClassInfo* Static = R.StaticClass;
    // Validity is asked before the extension, so abstract loaders are skipped, while a loader with
    // an unsuitable engine version ends the search fatally even if its extension differs from the
    // file's.
    if (IsClassValid(R) && Static->FileExtension && UpCaseStr(Static->FileExtension()) == Ext) {
      bool IsOfFamily = false;
      for (const tClassInfo* C = Static; C; C = C->Parent) IsOfFamily |= C->UpperName == UpCaseStr(Family);
      Logger->Guard(IsOfFamily, R.ClassName.Get(), " isn't a ", Family);
      Class = R;
      return true;
    }
    // Without this step FindInterface would return the same class again and the loop would not
    // end.
    ++Index;
  }
  // The script or layout line that named the file, when one is being read.
  Logger->Fatal("Unable to find apropriate loader for: " + Ext + " (" + FileName + ")" + ReadingPlace());
}

bool tObjectsLinker::IsClassValid(const tQClass& Class) {
  const std::string Name = Class.ClassName.Get();
  const std::string Needed = Class.VersionNeeded.Get();
  Logger->Guard(Needed <= std::string(EngineVersion),
                "Class \"", Name, "\" needs more recent engine version (", Needed, ")");
  if (tQObject::IsAbstractClass(Class)) return false;
  const uint32_t Have = CalcVersion(EngineVersion);
  const uint32_t Want = CalcVersion(Needed);
  // The smaller value is subtracted from the larger because the parts are unsigned: 1 - 2 would
  // wrap to a huge number and look far apart.
  const auto Apart = [](uint32_t A, uint32_t B) { return (A > B ? A - B : B - A) > 1; };
  if (Apart(GetMajorVersion(Have), GetMajorVersion(Want)) || Apart(GetMinorVersion(Have), GetMinorVersion(Want)) ||
      Apart(GetSubVersion(Have), GetSubVersion(Want)))
    Logger->Fatal("Class \"" + Name + "\" seems to be compiled for older engine version (" + Needed +
                  "). Recompile package: \"" + Class.PackageName.Get() + "\"");
  return true;
}

void tObjectsLinker::LoadAllPackages() {
  tProcScope Trail("tObjectsLinker.LoadAllPackages()");
  Logger->Log("");
  Console->DisplayInfoTip("Loading packages from: Packages\\");
  Logger->Log("Loading packages from: Packages\\");
  // Creating the folder first means that a missing one simply yields no packages.
  FileSystem->CreateDirs("Packages\\");
  std::string Folder = tFileSystem::LinuxPath(FileSystem->VirtualNameToPhysical("Packages\\"));
  if (Folder.empty() || Folder.back() != '/') Folder += "/";
  Logger->Log("Loading packages from: " + Folder);
  // In name order, so that which package patches first does not depend on
  // the order the folder happens to list its files in.
  std::vector<std::string> Names;
  tSearchRec Search;
  for (OSSystem->FindFirst(Folder + "*.so", Search); Search.Status == 0; OSSystem->FindNext(Search))
    if (!(Search.Attr & faDirectory)) Names.push_back(Search.Name);
  std::sort(Names.begin(), Names.end());
  const std::string Allowed = PackagesLanding(Folder);
  for (const std::string& Name : Names) {
    // This check has to precede the load, since opening a shared library can already run its
    // initialisers.
    RefuseLeadingOutside(Folder + Name, Allowed);
    LoadPackage(Folder + Name);
  }
  Registrations.AddCommand("EnumClasses", ConsoleProc(this, &tObjectsLinker::EnumClassesC));
  Registrations.AddCommand("SpawnClass", ConsoleProc(this, &tObjectsLinker::SpawnClassC));
  Registrations.AddCommand("ClassInfo", ConsoleProc(this, &tObjectsLinker::ClassInfoC));
}

namespace {

// The system path, every link followed, or empty when it leads nowhere.
std::string RealPath(const std::string& Path) {
  // With a null buffer realpath allocates the result itself, so it is copied and then released
  // with free.
  char* Real = realpath(Path.c_str(), nullptr);
  if (!Real) return "";
  std::string Resolved(Real);
  std::free(Real);
  return Resolved;
}

}  // namespace

std::string tObjectsLinker::PackagesLanding(const std::string& Folder) {
  // The folder's own name is kept as it is: data/Packages that is itself a
  // link to a folder elsewhere lands nowhere a package may be loaded from.
  std::string Path = Folder;
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  const size_t Slash = Path.rfind('/');
  const std::string Data = RealPath(Slash == std::string::npos ? "." : Path.substr(0, Slash == 0 ? 1 : Slash));
  // If data in "/srv/game/data/Packages/" is a link to "/mnt/d", the result is "/mnt/d/Packages/".
  // For a bare "Packages/" no slash is found: the current folder is resolved, and npos + 1 wraps
  // to 0, which keeps the whole name. The final slash matters to the prefix test, as it keeps
  // "/mnt/d/PackagesOld/" from matching.
  return Data.empty() ? "" : Data + (Data.ends_with('/') ? "" : "/") + Path.substr(Slash + 1) + "/";
}

void tObjectsLinker::RefuseLeadingOutside(const std::string& FileName, const std::string& Allowed) {
  // A package runs its code as the engine's own: only one that truly lies in
  // the data folder's Packages folder is opened, whatever a link says.
  const std::string Resolved = RealPath(FileName);
  if (Resolved.empty()) return;  // not there: the load says why
  if (Allowed.empty() || !Resolved.starts_with(Allowed))
    Logger->Fatal("LoadPackage() failed to load " + FileName + ": it leads to " + Resolved + ", outside data/Packages");
}

void tObjectsLinker::LoadPackage(const std::string& FileName) {
  tProcScope Trail("tObjectsLinker.LoadPackage(" + FileName + ")");
  Console->DisplayInfoTip("...loading package: " + FileName);
  Logger->Log("...loading package: " + FileName);
  tOSLibrary* Library = OSSystem->LoadLibrary(FileName);
  if (!Library) {
    Logger->Log("Error code: " + Int2Str(OSSystem->GetSysLastError()));
    Logger->Fatal("LoadPackage() failed to load " + FileName + ": " + OSSystem->GetLibraryError());
  }
  // The library is recorded before its procedures are looked up, so from here on Done is
  // responsible for releasing it.
  Packages.push_back(Library);
  void* InitProc = nullptr;
  void* ContentProc = nullptr;
  void* PackageProc = nullptr;
  Library->GetProc(InitProc, "InitPackage");
  Library->GetProc(ContentProc, "GetPackageContent");
  Library->GetProc(PackageProc, "GetPackage");
  Logger->Guard(InitProc, "Unable to find InitPackage() proc in ", FileName);
  Logger->Guard(ContentProc, "Unable to find GetPackageContent() proc in ", FileName);
  Logger->Guard(PackageProc, "Unable to find GetPackage() proc in ", FileName);

  Logger->Log("Initializing package...");
  // The structure lives only until this method returns, so a package that needs it later must copy
  // its contents during InitPackage.
  tPluginAPIStruct API = MakePluginAPI();
  if (!reinterpret_cast<tInitPackageProc>(InitProc)(&API)) Logger->Fatal("Unable to init package: " + FileName);
  Logger->Log("Retrieving classes...");
  const int32_t Count = reinterpret_cast<tGetPackageContentProc>(ContentProc)();
  for (int32_t I = 1; I <= Count; ++I) {
    tQClass R = reinterpret_cast<tGetPackageProc>(PackageProc)(I);
    // Both fields are set here, whatever the package filled in, and before AddClass, which uses
    // PackageID to accept a patch and to choose how the ancestor is found.
    R.PackageID = Library;
    R.PackageName.Set(FileName);
    AddClass(R);
  }
}

void tObjectsLinker::EnumClassesC(const std::string& Params) {
  Console->Display(Int2Str(GetActiveClasses()) + " classes registered:");
  for (const tQClass& C : Classes)
    Console->Display(Fetch(C.ClassName.Get(), 25) + "From: " + Fetch(C.PackageName.Get(), 38) + (C.Patch ? "(patch)" : ""));
  Console->Display("Instantiated: " + Int2Str(ObjectsGraph.GetTotalItems()));
}

void tObjectsLinker::SpawnClassC(const std::string& Params) {
  const std::string Name = UpCaseStr(GetToken(Params, 1));
  if (Name.empty()) {
    Console->DisplayInfoTip("Usage: SpawnClass <class name> [<constructor params>]");
    return;
  }
  // The object is not kept: it belongs to whatever it joins (the world).
  InstantiateClassByName(Name, GetToken(Params, 2));
}

void tObjectsLinker::ClassInfoC(const std::string& Params) {
  const std::string Name = UpCaseStr(GetToken(Params, 1));
  if (Name.empty()) {
    Console->DisplayInfoTip("Usage: ClassInfo <class name>");
    return;
  }
  tQClass R;
  if (!FindClass(Name, R)) {
    Console->DisplayError("Class not found: " + Name);
    return;
  }
  const bool Abstract = tQObject::IsAbstractClass(R);
  // Abstract is tested first because IsClassValid also answers false for abstract classes, which
  // would then be shown as not valid.
  const std::string Status = Abstract ? " (abstract)" : (IsClassValid(R) ? " (valid)" : " (not valid)");
  Console->Display("ClassName:            " + Name + " expands " + R.ExpandsClass.Get());
  Console->Display("VersionNeeded:        " + R.VersionNeeded.Get() + Status);
  Console->Display("CompilationDate:      " + R.CompilationDate.Get());
  Console->Display("PackageName:          " + R.PackageName.Get());
}

void tObjectsLinker::AddObject(tQObject* Obj) {
  Warning->Log("adding: " + Obj->ClassName());
  // RemoveObject refuses an object that still has this flag, so joining the graph must clear it.
  Obj->ClearFlag(OBJ_Orphan);
  ObjectsGraph.Add(Obj);
}

// An object leaves the graph as part of its own Done, with the destructed flag already set. A
// failed guard points to a broken life cycle, such as an object that never joined the graph.
void tObjectsLinker::RemoveObject(tQObject* Obj) {
  const std::string Name = Obj->ClassName();
  Warning->Log("removing: " + Name + "   (" + Obj->GetObjectFlagsString() + ")");
  Logger->Guard(!Obj->HasFlag(OBJ_Orphan), " Orphan object found: ", Name);
  Logger->Guard(Obj->HasFlag(OBJ_Destructed), "RemoveObject() could be called only from tQObject.Done()");
  Logger->Guard(!ObjectsGraph.IsEmpty(), " There's no objects left: ", Name);
  Logger->Guard(ObjectsGraph.IsItemOnList(Obj), "Object not found: ", Name, " (Check if inherited constructor was called)");
  ObjectsGraph.RemoveItem(Obj);
}

tQObject* tObjectsLinker::FindObject(uint64_t ObjectGUID) {
  for (int32_t N = 1; N <= ObjectsGraph.GetTotalItems(); ++N) {
    tQObject* Obj = ObjectsGraph.GetObject(N);
    if (Obj->FGUID == ObjectGUID) return Obj;
  }
  return nullptr;
}

// The linker keeps no pointer to the new proxy, so it is the caller's to look after.
tProxy* tObjectsLinker::CreateProxy(tQObject* Obj) {
  auto* Proxy = new tObjectProxy;
  Proxy->Init(Obj, this);
  return Proxy;
}

void tObjectsLinker::CallMethodForAllObjects(const std::string& MethodName) {
  tProcScope Trail("tObjectsLinker.CallMethodForAllObjects()");
  const int32_t Count = ObjectsGraph.GetTotalItems();  // objects made by a handler are not visited
  for (int32_t N = 1; N <= Count; ++N) {
    tQObject* Obj = ObjectsGraph.GetObject(N);
    // Objects whose class publishes no method of this name are passed over silently. Positions are
    // read afresh at each step, so handlers must not take objects off the graph during the walk.
    if (const tPublishedMethod* M = Obj->GetClass().FindPublished(MethodName)) {
      Logger->Log("Found " + MethodName + "() in " + Obj->ClassName());
      (Obj->*(M->Method))();
    }
  }
}

void tObjectsLinker::BroadcastEngineInit() { CallMethodForAllObjects("PostInit"); }

void tObjectsLinker::BroadcastBeginPlay() { CallMethodForAllObjects("BeginPlay"); }

void tObjectProxy::Init(tQObject* Obj, tObjectsLinker* Linker) {
  tProxy::Init(Obj);
  LocalLinker = Linker;
  IndexOnObjectsGraph = -1;
  for (int32_t N = 1; N <= Linker->GetTotalObjects() && IndexOnObjectsGraph < 0; ++N)
    if (Linker->GetGraphObject(N) == Obj) IndexOnObjectsGraph = N;
  // Positions start at 1, so -1 means the object was not found. A proxy can be made only for an
  // object already added to this linker's graph.
  Logger->Guard(IndexOnObjectsGraph > 0, "tObjectProxy cann't find requested object on ObjectsGraph");
}

// The remembered position is tried first; when objects before it have left the
// graph, the object is looked up again by its identifier.
tQObject* tObjectProxy::GetObject() {
  if (IndexOnObjectsGraph >= 1 && IndexOnObjectsGraph <= LocalLinker->GetTotalObjects()) {
    tQObject* Obj = LocalLinker->GetGraphObject(IndexOnObjectsGraph);
    // The identifier is compared because another object may now hold the position. If the object
    // was at 7 and one before it left, it is now at 6; the search below finds it there and
    // remembers 6 for the next call.
    if (Obj->FGUID == ObjectGUID) return Obj;
  }
  for (int32_t N = 1; N <= LocalLinker->GetTotalObjects(); ++N) {
    tQObject* Obj = LocalLinker->GetGraphObject(N);
    if (Obj->FGUID == ObjectGUID) {
      IndexOnObjectsGraph = N;
      return Obj;
    }
  }
  // The remembered position is left alone here, so each further call for an object that is gone
  // searches the whole graph again.
  return nullptr;
}
