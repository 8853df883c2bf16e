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

// The addresses of every tQObject alive in memory: an open-addressing table
// that grows with the objects and shrinks again as they die, so making and
// freeing objects every frame leaves nothing behind. DisposeObject consults it
// before it touches an object, so a second disposal through a stale reference
// is reported without reading freed memory.
class tLiveObjects {
public:
  void Insert(const tQObject* Obj) {
    if ((Count + 1) * 2 > Slots.size()) Resize(Slots.empty() ? 64 : Slots.size() * 2);
    size_t I = Home(Obj);
    while (Slots[I] && Slots[I] != Obj) I = Next(I);
    if (!Slots[I]) ++Count;
    Slots[I] = Obj;
  }
  bool Contains(const tQObject* Obj) const {
    if (Slots.empty()) return false;
    for (size_t I = Home(Obj); Slots[I]; I = Next(I))
      if (Slots[I] == Obj) return true;
    return false;
  }
  void Erase(const tQObject* Obj) {
    if (Slots.empty()) return;
    size_t I = Home(Obj);
    while (Slots[I] != Obj) {
      if (!Slots[I]) return;
      I = Next(I);
    }
    // Backward-shift deletion: every entry of the run after the hole that may
    // live there moves up, so no search ever stops early at the hole.
    for (size_t J = Next(I); Slots[J]; J = Next(J)) {
      const size_t H = Home(Slots[J]);
      if (((J - H) & Mask()) >= ((J - I) & Mask())) {
        Slots[I] = Slots[J];
        I = J;
      }
    }
    Slots[I] = nullptr;
    --Count;
    if (Slots.size() > 64 && Count * 8 < Slots.size()) Resize(Slots.size() / 2);
  }
  size_t Size() const { return Count; }
  size_t Capacity() const { return Slots.size(); }

private:
  size_t Mask() const { return Slots.size() - 1; }
  size_t Next(size_t I) const { return (I + 1) & Mask(); }
  size_t Home(const tQObject* Obj) const {
    // Fibonacci hashing spreads the aligned addresses over the table.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(Obj) * 0x9E3779B97F4A7C15ull) >> 20) & Mask();
  }
  void Resize(size_t NewSize) {
    std::vector<const tQObject*> Old(NewSize, nullptr);
    Old.swap(Slots);
    Old.shrink_to_fit();
    Count = 0;
    for (const tQObject* Obj : Old)
      if (Obj) Insert(Obj);
  }

  std::vector<const tQObject*> Slots;  // nil: free; the size is a power of two
  size_t Count = 0;
};

// Never destroyed: objects may die during the program's exit.
tLiveObjects& LiveObjects() {
  static auto* Set = new tLiveObjects;
  return *Set;
}

// The class names of the most recently freed objects by address, for the
// message of a stale disposal. A fixed ring: an object freed longer ago is
// still refused, only its name is no longer known.
struct tFreedObject {
  const tQObject* Address = nullptr;
  tCountedStr<255> ClassName;
};
constexpr size_t FreedRingSize = 1024;
tFreedObject FreedRing[FreedRingSize];
size_t FreedCount = 0;

void RememberFreed(const tQObject* Obj, const std::string& ClassName) {
  tFreedObject& Entry = FreedRing[FreedCount++ % FreedRingSize];
  Entry.Address = Obj;
  Entry.ClassName.Set(ClassName);
}

// The newest record of Obj: an address reused since holds a live object, so
// only its latest death counts.
std::string FreedClassName(const tQObject* Obj) {
  const size_t Known = FreedCount < FreedRingSize ? FreedCount : FreedRingSize;
  for (size_t Back = 1; Back <= Known; ++Back) {
    const tFreedObject& Entry = FreedRing[(FreedCount - Back) % FreedRingSize];
    if (Entry.Address == Obj) return Entry.ClassName.Get();
  }
  return "?";
}

}  // namespace

size_t LiveObjectsCount() { return LiveObjects().Size(); }
size_t LiveObjectsCapacity() { return LiveObjects().Capacity(); }

namespace {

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

tQObject::tQObject() { LiveObjects().Insert(this); }

tQObject::~tQObject() {
  if (!HasFlag(OBJ_DisposeObject)) {
    const std::string Name = InitClass ? InitClass->UpperName : ClassInfo().UpperName;
    printf("%s: Use DisposeObject() instead of Dispose()\n", Name.c_str());
    fflush(stdout);
    _exit(255);
  }
  LiveObjects().Erase(this);
  RememberFreed(this, InitClass ? InitClass->UpperName : ClassInfo().UpperName);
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
  if (!LiveObjects().Contains(Obj)) Logger->Fatal(AlreadyDone + FreedClassName(Obj));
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
