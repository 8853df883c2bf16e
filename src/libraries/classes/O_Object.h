// tQObject: the root of every tracked engine class. Each object carries a
// 64-bit identifier and a flag set, enters the linker's object graph in Init
// and leaves it in Done, and dies only through DisposeObject. Classes are
// described by a static tClassInfo (name, parent, factory, abstract flag,
// published operations) and exchanged as fixed tQClass records.
//
// Declaring a class: put Q_CLASS(tName, tParent) in the class body and
// Q_DEFINE_CLASS(tName, tParent) in its unit. Objects are built in two
// phases: a trivial C++ constructor, then the virtual Init / Init(Params),
// called by Instantiate or by NewObject<T>().
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "O_PlainObject.h"
#include "Q_Version.h"

class tQObject;
class tIStream;
class tStream;
class tOSLibrary;
class tListItem;
class tProxy;
enum tTextureType : int32_t;

enum tObjectFlag : uint32_t {
  OBJ_Orphan = 0,
  OBJ_Instanciated = 1,
  OBJ_Destructed = 2,
  OBJ_DisposeObject = 3,
};

enum tConstructorType : int32_t { CT_ClassConstructor = 0, CT_SpawnableConstructor = 1 };

// An operation a class publishes by name, so the linker can call it on every
// live object that has it ("PostInit", "BeginPlay").
struct tPublishedMethod {
  const char* Name;
  void (tQObject::*Method)();
};

// What the engine knows of a class without an object.
struct tClassInfo {
  const char* Name = "";           // as declared, e.g. "tQObject"
  std::string UpperName;           // the class name in upper case
  const tClassInfo* Parent = nullptr;
  tQObject* (*Create)() = nullptr; // a new, not yet initialised object; nil for an abstract class
  bool Abstract = false;
  std::vector<tPublishedMethod> Published;
  // Class operations of the loader family: the file extension a loader reads
  // (with its dot, e.g. ".BMP") and whether it can also write such files.
  std::string (*FileExtension)() = nullptr;
  bool (*CanSave)() = nullptr;
  // Of the bitmap loaders: the kind of texture the open image file needs,
  // asked before the texture is made.
  tTextureType (*EstimateTextureType)(tIStream& Stream) = nullptr;

  bool IsA(const tClassInfo* Other) const;
  // The published operation Name of this class or its nearest ancestor; nil when none.
  const tPublishedMethod* FindPublished(std::string_view Name) const;
};

// A counted string of at most N characters in a fixed record: a length byte
// followed by the characters.
template <int N>
struct tCountedStr {
  uint8_t Length = 0;
  char Chars[N] = {};

  void Set(std::string_view S) {
    Length = static_cast<uint8_t>(S.size() < N ? S.size() : N);
    std::memcpy(Chars, S.data(), Length);
  }
  std::string Get() const { return std::string(Chars, Length); }
};

#pragma pack(push, 1)
// The class record kept by the linker and exchanged with package libraries.
// Pointer fields are 8 bytes wide on x86-64, so the packed record is 489 bytes.
struct tQClass {
  tCountedStr<80> ClassName;
  tCountedStr<80> ExpandsClass;
  const tClassInfo* StaticClass;
  int32_t ClassConstructor;
  const void* AbstractErrPtr;
  tCountedStr<20> VersionNeeded;
  tCountedStr<20> CompilationDate;
  tOSLibrary* PackageID;
  tCountedStr<255> PackageName;
  uint8_t Patch;
};
#pragma pack(pop)
static_assert(sizeof(tQClass) == 489, "tQClass must keep its packed layout");
static_assert(std::is_trivially_copyable_v<tQClass>);

tQClass MakeClassRecord(const tClassInfo& Info, tConstructorType ConstructorType);

template <class T>
tQObject* CreateObjectOf() {
  if constexpr (std::is_abstract_v<T>)
    return nullptr;
  else
    return new T;
}

#define Q_CLASS(tClass, tParent)                                                        \
public:                                                                                 \
  using inherited = tParent;                                                            \
  using tParent::Init; /* overriding one Init must not hide the other */                \
  static const tClassInfo& ClassInfo();                                                 \
  const tClassInfo& GetClass() const override { return ClassInfo(); }                   \
  static tQClass StaticClass(tConstructorType CT = CT_ClassConstructor) {               \
    return MakeClassRecord(ClassInfo(), CT);                                            \
  }

// Setup receives the tClassInfo to add published operations or class operations.
#define Q_DEFINE_CLASS_WITH(tClass, tParent, Setup)                                     \
  const tClassInfo& tClass::ClassInfo() {                                               \
    static const tClassInfo Info = [] {                                                 \
      tClassInfo I = MakeClassInfo(#tClass, &tParent::ClassInfo(), &CreateObjectOf<tClass>, \
                                   std::is_abstract_v<tClass>);                         \
      Setup(I);                                                                         \
      return I;                                                                         \
    }();                                                                                \
    return Info;                                                                        \
  }
#define Q_DEFINE_CLASS(tClass, tParent) Q_DEFINE_CLASS_WITH(tClass, tParent, [](tClassInfo&) {})

// A class registered under another name than its C++ one: a package's patch of
// an engine class carries the engine class's name.
#define Q_DEFINE_CLASS_NAMED(tClass, tParent, RegisteredName)                           \
  const tClassInfo& tClass::ClassInfo() {                                               \
    static const tClassInfo Info = MakeClassInfo(RegisteredName, &tParent::ClassInfo(), \
                                                 &CreateObjectOf<tClass>, std::is_abstract_v<tClass>); \
    return Info;                                                                        \
  }

// Publishes an operation of tClass (taking no arguments) under Name.
#define Q_PUBLISH(Info, tClass, Name) \
  (Info).Published.push_back({#Name, static_cast<void (tQObject::*)()>(&tClass::Name)})

tClassInfo MakeClassInfo(const char* Name, const tClassInfo* Parent, tQObject* (*Create)(), bool Abstract);

class tQObject {
public:
  static const tClassInfo& ClassInfo();
  virtual const tClassInfo& GetClass() const { return ClassInfo(); }
  static tQClass StaticClass(tConstructorType CT = CT_ClassConstructor) { return MakeClassRecord(ClassInfo(), CT); }

  tQObject();
  virtual ~tQObject();
  tQObject(const tQObject&) = delete;
  tQObject& operator=(const tQObject&) = delete;

  virtual void Init();
  // The root ignores Params and runs the class's own parameterless Init.
  virtual void Init(const std::string& Params);
  virtual void Done();
  // Each makes a new object for the caller: the list wrapper (which the list
  // ends), a proxy (Done + delete), a copy (DisposeObject).
  virtual tListItem* AllocateListItem();
  virtual tProxy* AllocateProxy();
  virtual tQObject* Replicate();
  virtual void LoadFromStream(tIStream& Stream);
  virtual void SaveToStream(tStream& Stream);
  virtual void Instanciated();

  std::string ClassName() const { return GetClass().UpperName; }
  static bool IsAbstractClass(const tQClass& Class);
  static tQObject* Instantiate(const tQClass& Class, const std::string& Params);
  static void DisposeObject(tQObject*& Obj);
  template <class T>
  static void DisposeObject(T*& Obj) {
    tQObject* P = Obj;
    DisposeObject(P);
    Obj = nullptr;
  }
  bool DynamicCast(std::string_view Name) const;
  bool DynamicCast(const tQClass& Class) const;
  std::string GetObjectFlagsString() const;

  bool HasFlag(tObjectFlag F) const { return (ObjectFlags >> F) & 1u; }
  void SetFlag(tObjectFlag F) { ObjectFlags |= 1u << F; }
  void ClearFlag(tObjectFlag F) { ObjectFlags &= ~(1u << F); }

  uint64_t FGUID = 0;
  uint32_t ObjectFlags = 0;

protected:
  // What Init does but entering the object graph: for the many short-lived
  // parts of one owner (the nodes of a parsed tree), which take no part in
  // the linker's broadcasts and would only make the graph long. They stay
  // orphans.
  void InitUntracked();

private:
  const tClassInfo* InitClass = nullptr;  // the class seen by Init, for the destruction message
};

// Builds an object of class T with the Init that takes Args (none: the
// parameterless one) and returns it to the caller, who owns it.
template <class T, class... tArgs>
T* NewObject(const tArgs&... Args) {
  T* Obj = new T;
  Obj->Init(Args...);
  return Obj;
}
// With a record of parameters that the object's Init takes over.
template <class T, class tParams>
  requires std::is_class_v<tParams>
T* NewObject(tParams* Params) {
  T* Obj = new T;
  Obj->Init(Params);
  return Obj;
}

// The 512-byte header that opens the saved form of every object in a cache stream.
constexpr int ObjectHeaderSize = 512;
void MakeObjectHeader(const std::string& ClassName, uint8_t (&Header)[ObjectHeaderSize]);

// The slot wrapper of the pooled lists; plain class.
class tListItem : public tPlainObject {
public:
  void Init() {
    Owned = false;
    ItemElement = nullptr;
  }

  bool Owned = false;
  tQObject* ItemElement = nullptr;
};

// A reference to an object by its identifier, which tells whether the object
// is still alive; plain class, made by the linker.
class tProxy : public tPlainObject {
public:
  virtual void Init(tQObject* Obj) { ObjectGUID = Obj->FGUID; }
  virtual bool IsAlive() = 0;
  virtual tQObject* GetObject() = 0;

  uint64_t ObjectGUID = 0;
};
