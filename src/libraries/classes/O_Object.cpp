#include "O_Object.h"

#include <unistd.h>
#include <x86intrin.h>

#include <cstdio>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"
#include "Q_Exceptions.h"

namespace {

// Identifiers come from the time-stamp counter; two objects built within the
// same tick still get different, growing identifiers.
uint64_t NextObjectGUID() {
  static uint64_t Last = 0;
  uint64_t Now = __rdtsc();
  if (Now <= Last) Now = Last + 1;
  Last = Now;
  return Now;
}

// Every tQObject alive in memory, and the class names of those already freed,
// by address. DisposeObject consults them before it touches an object, so a
// second disposal through a stale reference is reported without reading freed
// memory. Never destroyed: objects may die during the program's exit.
std::unordered_set<const tQObject*>& LiveObjects() {
  static auto* Set = new std::unordered_set<const tQObject*>;
  return *Set;
}
std::unordered_map<const tQObject*, std::string>& FreedObjects() {
  static auto* Map = new std::unordered_map<const tQObject*, std::string>;
  return *Map;
}

bool SameName(std::string_view A, std::string_view B) {
  return A.size() == B.size() && strncasecmp(A.data(), B.data(), A.size()) == 0;
}

}  // namespace

std::string UpperCaseName(std::string_view Name) {
  std::string R(Name);
  for (char& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return R;
}

bool tClassInfo::IsA(const tClassInfo* Other) const {
  for (const tClassInfo* C = this; C; C = C->Parent)
    if (C == Other) return true;
  return false;
}

const tPublishedMethod* tClassInfo::FindPublished(std::string_view MethodName) const {
  for (const tClassInfo* C = this; C; C = C->Parent)
    for (const tPublishedMethod& M : C->Published)
      if (SameName(M.Name, MethodName)) return &M;
  return nullptr;
}

tClassInfo MakeClassInfo(const char* Name, const tClassInfo* Parent, tQObject* (*Create)(), bool Abstract) {
  tClassInfo I;
  I.Name = Name;
  I.UpperName = UpperCaseName(Name);
  I.Parent = Parent;
  I.Create = Abstract ? nullptr : Create;
  I.Abstract = Abstract;
  // Class operations are inherited until the class sets its own.
  if (Parent) {
    I.FileExtension = Parent->FileExtension;
    I.CanSave = Parent->CanSave;
  }
  return I;
}

tQClass MakeClassRecord(const tClassInfo& Info, tConstructorType ConstructorType) {
  tQClass R{};
  R.ClassName.Set(Info.UpperName);
  R.ExpandsClass.Set(Info.Parent ? Info.Parent->Name : "");
  R.StaticClass = &Info;
  R.ClassConstructor = ConstructorType;
  R.AbstractErrPtr = reinterpret_cast<const void*>(&AbstractError);
  R.VersionNeeded.Set(EngineVersion);
  R.CompilationDate.Set(EngineCompilationDate);
  R.PackageID = nullptr;
  R.PackageName.Set("Core");
  R.Patch = 0;
  return R;
}

const tClassInfo& tQObject::ClassInfo() {
  static const tClassInfo Info = MakeClassInfo("tQObject", nullptr, nullptr, false);
  return Info;
}

tQObject::tQObject() {
  LiveObjects().insert(this);
  FreedObjects().erase(this);
}

tQObject::~tQObject() {
  if (!HasFlag(OBJ_DisposeObject)) {
    const std::string Name = InitClass ? InitClass->UpperName : ClassInfo().UpperName;
    printf("%s: Use DisposeObject() instead of Dispose()\n", Name.c_str());
    fflush(stdout);
    _exit(255);
  }
  LiveObjects().erase(this);
  FreedObjects()[this] = InitClass ? InitClass->UpperName : ClassInfo().UpperName;
}

void tQObject::Init() {
  FGUID = NextObjectGUID();
  ObjectFlags = 1u << OBJ_Orphan;
  InitClass = &GetClass();
  if (Linker) Linker->AddObject(this);
}

void tQObject::Init(const std::string& Params) { Init(); }

void tQObject::Done() {
  tProcScope Trail("tQObject.Done(" + ClassName() + ")");
  if (!HasFlag(OBJ_DisposeObject)) {
    printf("%s: Use DisposeObject() instead of Dispose()\n", ClassName().c_str());
    fflush(stdout);
    _exit(255);
  }
  SetFlag(OBJ_Destructed);
  if (Linker && !HasFlag(OBJ_Orphan)) Linker->RemoveObject(this);
}

tListItem* tQObject::AllocateListItem() {
  auto* Item = new tListItem;
  Item->Init();
  Item->ItemElement = this;
  return Item;
}

tProxy* tQObject::AllocateProxy() { return Linker->CreateProxy(this); }

tQObject* tQObject::Replicate() {
  Logger->Fatal("Replication isn't supported yet");
}

void tQObject::Instanciated() { SetFlag(OBJ_Instanciated); }

bool tQObject::IsAbstractClass(const tQClass& Class) {
  if (Class.StaticClass && !Class.StaticClass->Abstract && Class.StaticClass->Create) return false;
  // The class records that an operation is left abstract, not which one.
  Logger->Log("Class " + Class.ClassName.Get() + " has an abstract entry");
  return true;
}

tQObject* tQObject::Instantiate(const tQClass& Class, const std::string& Params) {
  const std::string Name = Class.ClassName.Get();
  tProcScope Trail("tQObject.Instantiate(" + Name + "," + Params + ")");
  Logger->Guard(!IsAbstractClass(Class), "Class is abstract: " + Name);
  const std::string Needed = Class.VersionNeeded.Get();
  Logger->Guard(Needed <= std::string(EngineVersion), "Class " + Name + " needs engine version: " + Needed);
  tQObject* Obj = nullptr;
  switch (Class.ClassConstructor) {
    case CT_ClassConstructor:
      Obj = Class.StaticClass->Create();
      Obj->Init();
      break;
    case CT_SpawnableConstructor:
      Obj = Class.StaticClass->Create();
      Obj->Init(Params);
      break;
    default: Logger->Fatal("Invalid constructor type");
  }
  Logger->Guard(Obj->DynamicCast(Name), "Wrong object was instantiated for class: " + Name);
  Obj->Instanciated();
  return Obj;
}

void tQObject::DisposeObject(tQObject*& Obj) {
  Logger->Guard(Obj != nullptr, "tQObject.DisposeObject: unable to dispose NIL object");
  const char* AlreadyDone = "tQObject.DisposeObject: destructor of this object has been called already: ";
  if (!LiveObjects().count(Obj)) {
    const auto Freed = FreedObjects().find(Obj);
    Logger->Fatal(AlreadyDone + (Freed != FreedObjects().end() ? Freed->second : std::string("?")));
  }
  Logger->Guard(!Obj->HasFlag(OBJ_Destructed), AlreadyDone + Obj->ClassName());
  Obj->SetFlag(OBJ_DisposeObject);
  Obj->Done();
  delete Obj;
  Obj = nullptr;
}

bool tQObject::DynamicCast(std::string_view Name) const {
  for (const tClassInfo* C = &GetClass(); C; C = C->Parent)
    if (SameName(C->Name, Name)) return true;
  return false;
}

bool tQObject::DynamicCast(const tQClass& Class) const { return GetClass().IsA(Class.StaticClass); }

std::string tQObject::GetObjectFlagsString() const {
  std::string S;
  if (HasFlag(OBJ_Orphan)) S += " OBJ_Orphan";
  if (HasFlag(OBJ_Destructed)) S += " OBJ_Destructed";
  return S.empty() ? S : S.substr(1);
}

void MakeObjectHeader(const std::string& ClassName, uint8_t (&Header)[ObjectHeaderSize]) {
  std::memset(Header, 0, sizeof Header);
  Header[0] = 9;
  std::memcpy(Header + 1, "Q-cluster", 9);
  std::memset(Header + 10, ' ', 246);
  const size_t N = ClassName.size() < 255 ? ClassName.size() : 255;
  Header[256] = static_cast<uint8_t>(N);
  std::memcpy(Header + 257, ClassName.data(), N);
}

void tQObject::SaveToStream(tStream& Stream) {
  uint8_t Header[ObjectHeaderSize];
  MakeObjectHeader(ClassName(), Header);
  Stream.BlockWrite(Header, ObjectHeaderSize);
}

void tQObject::LoadFromStream(tIStream& Stream) {
  uint8_t Block[256];
  Stream.BlockRead(Block, 256);
  Logger->Guard(Block[0] == 9 && std::memcmp(Block + 1, "Q-cluster", 9) == 0,
                "Invalid stream format: unable to read cluster (" + ClassName() + ")");
  Stream.BlockRead(Block, 256);
  const std::string Stored(reinterpret_cast<const char*>(Block + 1), Block[0]);
  Logger->Guard(Stored == ClassName(), "Invalid class name: got " + Stored + " (expected: " + ClassName() + ")");
}
