#include "O_Object.h"

#include <unistd.h>
#include <x86intrin.h>

#include <cstdio>
#include <strings.h>

#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"
#include "Q_Exceptions.h"
#include "Utils.h"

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

// The most recently freed objects: their addresses and class names in a fixed
// ring, found by address through a fixed open-addressing index. DisposeObject
// consults it before it touches an object, so a second disposal through a
// stale reference is reported by name without reading freed memory. Its size
// never changes: objects made and freed every frame leave nothing behind, and
// an object costs no record while it lives. An object built at a freed
// address takes that address out of the record.
class tFreedObjects {
public:
  static constexpr size_t RingSize = 1024;

  void Add(const tQObject* Obj, const std::string& ClassName) {
    tEntry& Entry = Ring[Next];
    if (Entry.Address) Erase(Entry.Address);  // the oldest record gives way
    Entry.Address = Obj;
    Entry.ClassName.Set(ClassName);
    size_t I = Home(Obj);
    while (Index[I]) I = Step(I);
    Index[I] = static_cast<uint16_t>(Next + 1);
    Next = (Next + 1) % RingSize;
  }
  // The class name of Obj if it is among the recently freed objects.
  const tCountedStr<255>* Find(const tQObject* Obj) const {
    const size_t I = Slot(Obj);
    return Index[I] ? &Ring[Index[I] - 1].ClassName : nullptr;
  }
  void Erase(const tQObject* Obj) {
    size_t I = Slot(Obj);
    if (!Index[I]) return;
    Ring[Index[I] - 1].Address = nullptr;
    // Backward-shift deletion: every later entry of the run that may live in
    // the hole moves up, so no search ever stops early at it.
    for (size_t J = Step(I); Index[J]; J = Step(J)) {
      const size_t H = Home(Ring[Index[J] - 1].Address);
      if (((J - H) & (IndexSize - 1)) >= ((J - I) & (IndexSize - 1))) {
        Index[I] = Index[J];
        I = J;
      }
    }
    Index[I] = 0;
  }

private:
  static constexpr size_t IndexSize = 4 * RingSize;  // a power of two, at most a quarter full

  struct tEntry {
    const tQObject* Address = nullptr;  // nil: free, or built again since
    tCountedStr<255> ClassName;
  };

  static size_t Step(size_t I) { return (I + 1) & (IndexSize - 1); }
  static size_t Home(const tQObject* Obj) {
    // Fibonacci hashing spreads the aligned addresses over the index.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(Obj) * 0x9E3779B97F4A7C15ull) >> 52) & (IndexSize - 1);
  }
  // Where Obj is indexed, or the free slot that ends its search.
  size_t Slot(const tQObject* Obj) const {
    size_t I = Home(Obj);
    while (Index[I] && Ring[Index[I] - 1].Address != Obj) I = Step(I);
    return I;
  }

  tEntry Ring[RingSize];
  size_t Next = 0;               // the ring entry the next freed object takes
  uint16_t Index[IndexSize] = {};  // ring entry + 1; 0: free
};

// Constant-initialised and trivially destroyed: objects may die during the
// program's exit.
tFreedObjects FreedObjects;

bool SameName(std::string_view A, std::string_view B) {
  return A.size() == B.size() && strncasecmp(A.data(), B.data(), A.size()) == 0;
}

}  // namespace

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
  I.UpperName = UpCaseStr(Name);
  I.Parent = Parent;
  I.Create = Abstract ? nullptr : Create;
  I.Abstract = Abstract;
  // Class operations are inherited until the class sets its own.
  if (Parent) {
    I.FileExtension = Parent->FileExtension;
    I.CanSave = Parent->CanSave;
    I.EstimateTextureType = Parent->EstimateTextureType;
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

tQObject::tQObject() { FreedObjects.Erase(this); }

tQObject::~tQObject() {
  if (!HasFlag(OBJ_DisposeObject)) {
    const std::string Name = InitClass ? InitClass->UpperName : ClassInfo().UpperName;
    printf("%s: Use DisposeObject() instead of Dispose()\n", Name.c_str());
    fflush(stdout);
    _exit(255);
  }
  FreedObjects.Add(this, InitClass ? InitClass->UpperName : ClassInfo().UpperName);
}

void tQObject::Init() {
  InitUntracked();
  if (Linker) Linker->AddObject(this);
}

void tQObject::InitUntracked() {
  FGUID = NextObjectGUID();
  ObjectFlags = 1u << OBJ_Orphan;
  InitClass = &GetClass();
}

void tQObject::Init(const std::string& Params) { Init(); }

void tQObject::Done() {
  tProcScope Trail("tQObject.Done(" + GetClass().UpperName + ")");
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
  Logger->Guard(!IsAbstractClass(Class), "Class is abstract: ", Name);
  const std::string Needed = Class.VersionNeeded.Get();
  Logger->Guard(Needed <= std::string(EngineVersion), "Class ", Name, " needs engine version: ", Needed);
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
  Logger->Guard(Obj->DynamicCast(Name), "Wrong object was instantiated for class: ", Name);
  Obj->Instanciated();
  return Obj;
}

void tQObject::DisposeObject(tQObject*& Obj) {
  Logger->Guard(Obj != nullptr, "tQObject.DisposeObject: unable to dispose NIL object");
  const char* AlreadyDone = "tQObject.DisposeObject: destructor of this object has been called already: ";
  if (const tCountedStr<255>* Freed = FreedObjects.Find(Obj)) Logger->Fatal(AlreadyDone + Freed->Get());
  Logger->Guard(!Obj->HasFlag(OBJ_Destructed), AlreadyDone, Obj->ClassName());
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
                "Invalid stream format: unable to read cluster (", ClassName(), ")");
  Stream.BlockRead(Block, 256);
  const std::string Stored(reinterpret_cast<const char*>(Block + 1), Block[0]);
  Logger->Guard(Stored == ClassName(), "Invalid class name: got ", Stored, " (expected: ", ClassName(), ")");
}
