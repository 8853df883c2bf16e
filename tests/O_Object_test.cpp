/*
 * Checks how objects of the root class are made, recognised, saved and disposed, using a small
 * family of shape classes. A class record from StaticClass goes into Instantiate, which checks it,
 * builds the object and runs its Init; DisposeObject is the one accepted way out and sets the
 * caller's pointer to null. SaveHeader and LoadHeader send an object's header through a real file,
 * after Mirror has set up the file system. Code expected to end the program goes through
 * ExpectFatal or RunInChild, so the test itself goes on.
 */
#include "O_Object.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <vector>

#include "ChildProcess.h"
#include "F_FileStreams.h"
#include "TestFileSystem.h"

namespace {

// A small class family of the tests' own.
class tShape : public tQObject {
  Q_CLASS(tShape, tQObject)
public:
  void Init() override {
    // The inherited call comes first, so InitRuns reads from base to derived: a circle gives
    // shape;circle;.
    inherited::Init();
    InitRuns += "shape;";
  }
  std::string InitRuns;
};
Q_DEFINE_CLASS(tShape, tQObject)

// Overrides only the parameterless Init: a spawnable construction must still reach it.
class tCircle : public tShape {
  Q_CLASS(tCircle, tShape)
public:
  void Init() override {
    inherited::Init();
    InitRuns += "circle;";
  }
};
Q_DEFINE_CLASS(tCircle, tShape)

class tSquare : public tShape {
  Q_CLASS(tSquare, tShape)
public:
  void Init(const std::string& Params) override {
    // This call ends up in tShape's parameterless Init, so a square made with parameters records
    // shape; as well.
    inherited::Init(Params);
    Side = Params;
  }
  std::string Side;
};
Q_DEFINE_CLASS(tSquare, tShape)

class tAbstractShape : public tShape {
  Q_CLASS(tAbstractShape, tShape)
public:
  virtual double Area() = 0;
};
Q_DEFINE_CLASS(tAbstractShape, tShape)

// Saves Obj's header into the file Name of T's data folder; its bytes.
std::string SaveHeader(tQObject& Obj, tTestFileSystem& T, const std::string& Name) {
  tFileStream W;
  W.Init(Name, FSTREAM_REWRITE, FSTREAM_HALTONERRORS);
  Obj.SaveToStream(W);
  // End the stream before reading the file back, or bytes it still holds may be missing.
  W.Done();
  return T.Read(Name);
}

// Loads Obj's header from the file Name; the position the stream reached.
int32_t LoadHeader(tQObject& Obj, const std::string& Name) {
  tFileStream R;
  R.Init(Name, FSTREAM_RESET, FSTREAM_HALTONERRORS);
  Obj.LoadFromStream(R);
  const int32_t Reached = R.GetPosition();
  R.Done();
  return Reached;
}

TEST(RootObject, ClassRecordDefaults) {
  const tQClass R = tCircle::StaticClass(CT_SpawnableConstructor);
  // ClassName is in upper case, while ExpandsClass keeps the case of the declaration.
  EXPECT_EQ(R.ClassName.Get(), "TCIRCLE");
  EXPECT_EQ(R.ExpandsClass.Get(), "tShape");
  // Packed fields are copied out before comparing: no reference may bind to them.
  const tClassInfo* Static = R.StaticClass;
  const int32_t Constructor = R.ClassConstructor;
  const tOSLibrary* Package = R.PackageID;
  EXPECT_EQ(Static, &tCircle::ClassInfo());
  EXPECT_EQ(Constructor, CT_SpawnableConstructor);
  EXPECT_EQ(R.VersionNeeded.Get(), "0.4.58");
  EXPECT_EQ(R.CompilationDate.Get(), "2006/05/08 14:00:45");
  EXPECT_EQ(Package, nullptr);
  EXPECT_EQ(R.PackageName.Get(), "Core");
  EXPECT_EQ(R.Patch, 0);
  // Pins the packed layout: a field added or resized ahead of PackageName would move it from byte
  // 232.
  EXPECT_EQ(offsetof(tQClass, PackageName), 232u);
}

TEST(RootObject, SpawnableConstructionReachesTheDerivedInit) {
  tQObject* Obj = tQObject::Instantiate(tCircle::StaticClass(CT_SpawnableConstructor), "ignored");
  auto* Circle = static_cast<tCircle*>(Obj);
  EXPECT_EQ(Circle->InitRuns, "shape;circle;");
  EXPECT_TRUE(Obj->HasFlag(OBJ_Instanciated));
  EXPECT_EQ(Obj->ClassName(), "TCIRCLE");
  tQObject::DisposeObject(Obj);
  EXPECT_EQ(Obj, nullptr);

  tSquare* Square = static_cast<tSquare*>(tQObject::Instantiate(tSquare::StaticClass(CT_SpawnableConstructor), "12"));
  EXPECT_EQ(Square->Side, "12");
  EXPECT_EQ(Square->InitRuns, "shape;");
  tQObject::DisposeObject(Square);
  EXPECT_EQ(Square, nullptr);
}

TEST(RootObject, IdentifiersGrow) {
  tShape* A = NewObject<tShape>();
  tShape* B = NewObject<tShape>();
  EXPECT_LT(A->FGUID, B->FGUID);
  // Built without a linker, both stay off the object graph.
  EXPECT_EQ(A->GetObjectFlagsString(), "OBJ_Orphan");
  tQObject::DisposeObject(A);
  tQObject::DisposeObject(B);
}

TEST(RootObject, DynamicCastByNameAndRecord) {
  tCircle* C = NewObject<tCircle>();
  for (const char* Name : {"tQObject", "TQOBJECT", "tqobject", "tShape", "TCircle"}) EXPECT_TRUE(C->DynamicCast(Name)) << Name;
  EXPECT_FALSE(C->DynamicCast("tSquare"));
  EXPECT_FALSE(C->DynamicCast("tCircl"));
  EXPECT_TRUE(C->DynamicCast(tShape::StaticClass()));
  EXPECT_FALSE(C->DynamicCast(tSquare::StaticClass()));
  tQObject::DisposeObject(C);
}

TEST(RootObject, VersionCheckComparesAsText) {
  struct Case {
    const char* Version;
    bool Passes;
  };
  // Versions are compared character by character, so the result can differ from the numeric order.
  // 0.4.10 passes because 1 sorts before the 5 of 0.4.58, while 0.4.6 is refused because 6 sorts
  // after that 5, although 6 is less than 58.
  for (size_t Row = 0; const Case& C : {Case{"0.4.58", true}, Case{"0.4.10", true}, Case{"0.3", true},
                                        Case{"0.4.6", false}, Case{"0.4.59", false}, Case{"1.0", false}}) {
    tQClass R = tShape::StaticClass();
    R.VersionNeeded.Set(C.Version);
    const auto Make = [&] {
      tQObject* Obj = tQObject::Instantiate(R, "");
      tQObject::DisposeObject(Obj);
    };
    if (C.Passes) {
      // Run in a child too, so that a wrong refusal shows as a failed check and does not end the
      // test program.
      const auto Result = RunInChild(Make, AtRow(Row++));
      EXPECT_EQ(Result.ExitCode, 0) << C.Version << Result.Err;
    } else {
      ExpectFatal(Make, std::string("Class TSHAPE needs engine version: ") + C.Version + "\r\n", C.Version,
                  AtRow(Row++));
    }
  }
}

TEST(RootObject, InstantiateRefusesBadRecords) {
  struct Case {
    const char* Expected;
    tQClass Record;
  };
  tQClass Bad = tShape::StaticClass();
  Bad.ClassConstructor = 7;
  tQClass Mismatch = tShape::StaticClass();
  // Only the name changes: the record still builds a tShape, whose own name, TSHAPE, does not
  // match TSQUARE.
  Mismatch.ClassName.Set("TSQUARE");
  for (size_t Row = 0; const Case& C : {Case{"Class is abstract: TABSTRACTSHAPE", tAbstractShape::StaticClass()},
                                        Case{"Invalid constructor type", Bad},
                                        Case{"Wrong object was instantiated for class: TSQUARE", Mismatch}}) {
    ExpectFatal([&] { tQObject::Instantiate(C.Record, ""); }, std::string("Fatal error:\n") + C.Expected + "\r\n", "",
                AtRow(Row++));
  }
  EXPECT_FALSE(tQObject::IsAbstractClass(tShape::StaticClass()));
  EXPECT_TRUE(tQObject::IsAbstractClass(tAbstractShape::StaticClass()));
}

TEST(RootObject, DisposalRules) {
  ExpectFatal(
      [] {
        tQObject* Obj = nullptr;
        tQObject::DisposeObject(Obj);
      },
      "tQObject.DisposeObject: unable to dispose NIL object");

  // A second reference to an object already disposed: reported by name, without reading freed memory.
  ExpectFatal(
      [] {
        tShape* Obj = NewObject<tCircle>();
        // DisposeObject nulls just the variable it is given, so Copy keeps the stale address.
        tShape* Copy = Obj;
        tQObject::DisposeObject(Obj);
        tQObject::DisposeObject(Copy);
      },
      "destructor of this object has been called already: TCIRCLE");

  // Many objects freed in between: the stale reference is still refused by name.
  ExpectFatal(
      [] {
        tShape* Obj = NewObject<tCircle>();
        tShape* Copy = Obj;
        tQObject::DisposeObject(Obj);
        std::vector<tSquare*> Others;
        // These may be given the address the circle had, and they are disposed in turn. The
        // refusal must still name TCIRCLE, not TSQUARE.
        for (int I = 0; I < 500; ++I) Others.push_back(NewObject<tSquare>());
        for (tSquare*& Other : Others) tQObject::DisposeObject(Other);
        tQObject::DisposeObject(Copy);
      },
      "destructor of this object has been called already: TCIRCLE");

  const auto Direct = RunInChild([] {
    tShape* Obj = NewObject<tSquare>();
    // The message must name TSQUARE although the pointer is a tShape. Once a base class destructor
    // runs, virtual calls no longer reach the derived class, so the name cannot come from such a
    // call made there.
    delete Obj;
  });
  EXPECT_EQ(Direct.ExitCode, 255);
  EXPECT_EQ(Direct.Out, "TSQUARE: Use DisposeObject() instead of Dispose()\n");
  EXPECT_EQ(Direct.Err, "");  // no message box text

  const auto DoneCalled = RunInChild([] {
    tShape* Obj = NewObject<tCircle>();
    Obj->Done();
  });
  EXPECT_EQ(DoneCalled.ExitCode, 255);
  EXPECT_EQ(DoneCalled.Out, "TCIRCLE: Use DisposeObject() instead of Dispose()\n");
}

TEST(RootObject, DisposalGivesTheMemoryBack) {
  const size_t HeapBefore = mallinfo2().uordblks;
  {
    // The block frees the vector's own buffer before the heap is measured again.
    std::vector<tShape*> Objects;
    for (int I = 0; I < 100000; ++I) Objects.push_back(NewObject<tShape>());
    for (tShape*& Obj : Objects) tQObject::DisposeObject(Obj);
  }
  // One after the other, so that each new object takes the address just freed.
  for (int I = 0; I < 10000; ++I) {
    tShape* Obj = NewObject<tCircle>();
    tQObject::DisposeObject(Obj);
  }
  const size_t HeapAfter = mallinfo2().uordblks;
  // The objects took about 10 MB; none of it may stay.
  EXPECT_LT(HeapAfter, HeapBefore + 16 * 1024) << HeapBefore << " -> " << HeapAfter;
}

TEST(RootObject, ReplicationIsRefused) {
  ExpectFatal([] { NewObject<tShape>()->Replicate(); }, "Replication isn't supported yet");
}

TEST(ObjectHeader, RoundTripAndLayout) {
  tTestFileSystem T;
  T.Mirror();
  tCircle* C = NewObject<tCircle>();
  const std::string Bytes = SaveHeader(*C, T, "circle.bin");
  // Two fields of 256 bytes, each starting with a length byte. Q-cluster takes 9 of the first
  // field's 255 characters, leaving 246 spaces, and the second field starts at byte 256 with the
  // length 7.
  ASSERT_EQ(Bytes.size(), 512u);
  EXPECT_EQ(Bytes[0], 9);
  EXPECT_EQ(Bytes.substr(1, 9), "Q-cluster");
  EXPECT_EQ(Bytes.substr(10, 246), std::string(246, ' '));
  EXPECT_EQ(Bytes[256], 7);
  EXPECT_EQ(Bytes.substr(257, 7), "TCIRCLE");
  EXPECT_EQ(LoadHeader(*C, "circle.bin"), 512);
  tQObject::DisposeObject(C);
}

TEST(ObjectHeader, BadMarkerAndOtherClassAreFatal) {
  tTestFileSystem T;
  T.Mirror();
  tSquare* Sq = NewObject<tSquare>();
  std::string Saved = SaveHeader(*Sq, T, "square.bin");
  tQObject::DisposeObject(Sq);

  // The marker is sound here, so the class name is what fails.
  ExpectFatal([] { LoadHeader(*NewObject<tCircle>(), "square.bin"); },
              "Invalid class name: got TSQUARE (expected: TCIRCLE)");
  // Byte 0 is the length, so index 5 is the u of Q-cluster. The class name still matches, leaving
  // the marker as the one thing that can fail.
  Saved[5] = 'X';
  T.Make("marker.bin", Saved);
  ExpectFatal([] { LoadHeader(*NewObject<tSquare>(), "marker.bin"); },
              "Invalid stream format: unable to read cluster (TSQUARE)");
}

}  // namespace
