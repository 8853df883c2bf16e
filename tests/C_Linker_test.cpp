/*
 * Checks the object linker in two ways: called directly, and through the console commands it
 * registers. Small classes declared with the Q_ macros supply the records and objects that the
 * tests feed to its class table and object graph. Both fixtures install the linker as the global
 * Linker before a test body runs, so objects made there with NewObject join its graph. Steps
 * expected to end the program run in a child process, which leaves the table and graph of the test
 * process as they were for the lines that follow. Class entries and graph objects are numbered
 * from 1.
 */
#include "C_Linker.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "C_Console.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "Utils.h"
#include "TestConsole.h"

namespace linker_test {

class tGadget : public tQObject {
  Q_CLASS(tGadget, tQObject)
};
Q_DEFINE_CLASS(tGadget, tQObject)

class tFancyGadget : public tGadget {
  Q_CLASS(tFancyGadget, tGadget)
};
Q_DEFINE_CLASS(tFancyGadget, tGadget)

// Publishes PostInit; each call counts, and the first one makes a new object.
class tListener : public tGadget {
  Q_CLASS(tListener, tGadget)
public:
  void PostInit() {
    ++Calls;
    // Makes the graph grow while a broadcast is walking it. The check limits this to one new
    // object per listener, however often the handler runs.
    if (!Spawned) Spawned = NewObject<tListener>();
  }
  int Calls = 0;
  tListener* Spawned = nullptr;
};
// Publishing is what lets a broadcast find the handler by name. tGadget publishes nothing, so a
// plain gadget in the same graph is passed over.
Q_DEFINE_CLASS_WITH(tListener, tGadget, [](tClassInfo& I) { Q_PUBLISH(I, tListener, PostInit); })

class tLoaderFamily : public tQObject {
  Q_CLASS(tLoaderFamily, tQObject)
public:
  // Left pure so that the class is abstract: the linker can register it as a family but must
  // refuse to build it.
  virtual void Load() = 0;
};
Q_DEFINE_CLASS(tLoaderFamily, tQObject)

class tPicLoader : public tLoaderFamily {
  Q_CLASS(tPicLoader, tLoaderFamily)
public:
  void Load() override {}
};
Q_DEFINE_CLASS_WITH(tPicLoader, tLoaderFamily, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".pic"); }; })
class tSecondPicLoader : public tPicLoader {
  Q_CLASS(tSecondPicLoader, tPicLoader)
};
// The same extension as the parent's, differing only in case, so both loaders fit one file name
// and the order of registration has to decide.
Q_DEFINE_CLASS_WITH(tSecondPicLoader, tPicLoader, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".PIC"); }; })

// A spawnable class that keeps what its constructor received.
class tSpawnable : public tGadget {
  Q_CLASS(tSpawnable, tGadget)
public:
  void Init(const std::string& Params) override {
    inherited::Init();
    Received = Params;
  }
  // Static, because the spawn command hands back no pointer: the test reads the parameters here
  // without having the object.
  static inline std::string Received;
};
Q_DEFINE_CLASS(tSpawnable, tGadget)

// A class of another family whose constructor must not run when it is named for a gadget's role.
class tStranger : public tQObject {
  Q_CLASS(tStranger, tQObject)
public:
  void Init() override {
    inherited::Init();
    // Goes to the output of the child process, where a test that expects empty output would notice
    // it.
    printf("stranger built\n");
  }
};
Q_DEFINE_CLASS(tStranger, tQObject)

// A fresh linker as the global Linker for each test.
class LinkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    L = new tObjectsLinker;
    L->Init();
    Linker = L;
  }
  void TearDown() override {
    tQObject* Obj = L;
    // The global stays set while the linker is disposed of and is cleared only afterwards, so no
    // pointer to the dead linker is carried into the next test.
    tQObject::DisposeObject(Obj);
    Linker = nullptr;
  }
  tObjectsLinker* L = nullptr;
};

TEST_F(LinkerTest, EchoesAdditionAndRemovalWithTheDerivedName) {
  const auto R = RunInChild([&] {
    tQObject* Obj = NewObject<tFancyGadget>();
    EXPECT_EQ(Obj->GetObjectFlagsString(), "");
    tQObject::DisposeObject(Obj);
  });
  // The whole output is compared, so nothing else may be printed. The name is that of the class
  // built, although the pointer is a plain tQObject, and the flag that was absent before the
  // disposal shows on the removal line.
  EXPECT_EQ(R.Out, "adding: TFANCYGADGET\nremoving: TFANCYGADGET   (OBJ_Destructed)\n");
}

TEST_F(LinkerTest, ReportsTheObjectsLeftInGraphOrder) {
  const auto R = RunInChild([&] {
    NewObject<tGadget>();
    tQObject* Gone = NewObject<tFancyGadget>();
    NewObject<tListener>();
    // Taking out the middle one of three objects shows that the rest keep their order: the gadget
    // first, then the listener.
    tQObject::DisposeObject(Gone);
    tQObject* Self = L;
    // Only the child's linker is disposed of here; the one in the test process is still there for
    // TearDown.
    tQObject::DisposeObject(Self);
  });
  EXPECT_NE(R.Out.find("Objects left: 2\nTGADGET\nTLISTENER\n"), std::string::npos) << R.Out;
}

TEST_F(LinkerTest, RegistersInOrderAndRefusesDuplicates) {
  L->AddClass(tQObject::StaticClass());
  L->AddClass(tGadget::StaticClass());
  L->AddClass(tFancyGadget::StaticClass(CT_SpawnableConstructor));
  ASSERT_EQ(L->GetActiveClasses(), 3);
  EXPECT_EQ(L->GetClassEntry(3).ClassName.Get(), "TFANCYGADGET");
  EXPECT_EQ(L->GetClassEntry(3).ExpandsClass.Get(), "TGADGET");

  tQClass Found;
  EXPECT_TRUE(L->FindClass("tfancygadget", Found));
  EXPECT_EQ(int32_t{Found.ClassConstructor}, CT_SpawnableConstructor);  // a copy: the field is packed
  EXPECT_FALSE(L->FindClass("tNothing", Found));

  tOSLibrary* FakePackage = reinterpret_cast<tOSLibrary*>(0x1000);  // only compared with nil
  tQClass Patch = tGadget::StaticClass();
  Patch.Patch = 1;
  // A package pointer other than nil sets this patch apart from CorePatch below, which keeps the
  // package of the core record and is refused for it.
  Patch.PackageID = FakePackage;
  Patch.PackageName.Set("Extras");
  tQClass OldPatch = Patch;
  // Earlier than the 2006/05/08 14:00:45 that ClassInfo prints for core classes in a later test,
  // so the patch counts as the older of the two.
  OldPatch.CompilationDate.Set("2005/01/01 00:00:00");
  tQClass CorePatch = tGadget::StaticClass();
  CorePatch.Patch = 1;

  struct Case {
    const char* Name;
    // Added one after the other in a single child. In the last row the first Patch is accepted,
    // and only the second meets an entry that has already been patched.
    std::vector<tQClass> Records;
    std::string Expected;
  };
  const Case Cases[] = {
      {"core duplicate", {tGadget::StaticClass()},
       "Unable to register class: duplicate name: TGADGET (registered by Core, and again by Core)"},
      {"older patch", {OldPatch}, "Patch for class TGADGET is older than CORE_PACKAGE class"},
      {"patch from the core", {CorePatch}, "Unable to use patch from CORE_PACKAGE for class: duplicate name: TGADGET"},
      {"second patch", {Patch, Patch},
       "Unable to register class: duplicate name: TGADGET (registered by Extras, and again by Extras)"},
  };
  // Each row starts from the same three core entries, since what a child adds is lost when it
  // ends.
  for (size_t Row = 0; const Case& C : Cases) {
    ExpectFatal(
        [&] {
          for (const tQClass& Rec : C.Records) L->AddClass(Rec);
        },
        C.Expected + "\r\n", C.Name, AtRow(Row++));
  }

  // Done in the test process this time, so the change lasts. The count stays 3 and the patch takes
  // over entry 2; it still expands TQOBJECT because the record was copied from tGadget's own.
  L->AddClass(Patch);  // replaces the entry in place
  EXPECT_EQ(L->GetActiveClasses(), 3);
  EXPECT_EQ(L->GetClassEntry(2).PackageName.Get(), "Extras");
  EXPECT_EQ(L->GetClassEntry(2).Patch, 1);
  EXPECT_EQ(L->GetClassEntry(2).ExpandsClass.Get(), "TQOBJECT");
  // The message is the last line but one, as the closing line of the logged procedure comes after
  // it.
  EXPECT_NE(TestLogLines()[TestLogLines().size() - 2].find("\"Class TGADGET expands TQOBJECT\""), std::string::npos);
}

TEST_F(LinkerTest, TableHoldsAtMostAThousandClasses) {
  ExpectFatal(
      [&] {
        tQClass Rec = tGadget::StaticClass();
        // Runs once more than the table has room for. Every name is different, TCLASS0, TCLASS1
        // and so on, because a repeated one would end the program as a duplicate before the limit
        // is reached.
        for (int I = 0; I <= tObjectsLinker::MAX_CLASSES; ++I) {
          Rec.ClassName.Set("TCLASS" + std::to_string(I));
          L->AddClass(Rec);
        }
      },
      "Unable to register class: ActiveClasses>MAX_CLASSES");
}

TEST_F(LinkerTest, RemoveClassMovesTheLastIntoTheGap) {
  L->AddClass(tGadget::StaticClass());
  L->AddClass(tFancyGadget::StaticClass());
  L->AddClass(tListener::StaticClass());
  // The table holds gadget, fancy gadget, listener. Removing entry 1 moves entry 3 into its place,
  // so the listener now comes before the fancy gadget: a removal does not keep the order of
  // registration.
  L->RemoveClass(tGadget::StaticClass());
  EXPECT_EQ(L->GetActiveClasses(), 2);
  EXPECT_EQ(L->GetClassEntry(1).ClassName.Get(), "TLISTENER");
  ExpectFatal([&] { L->RemoveClass(tGadget::StaticClass()); }, "Class not found: TGADGET");
}

TEST_F(LinkerTest, InstantiatesByNameWithoutRegardToCase) {
  L->AddClass(tFancyGadget::StaticClass());
  // Registered so that the last call below fails for being abstract; otherwise it would stop
  // earlier, with class not found.
  L->AddClass(tLoaderFamily::StaticClass());
  tQObject* Obj = L->InstantiateClassByName("tfancyGADGET", "");
  EXPECT_EQ(Obj->ClassName(), "TFANCYGADGET");
  EXPECT_TRUE(Obj->HasFlag(OBJ_Instanciated));
  // Besides being built, the object must be in the graph and be found there by its identifier.
  EXPECT_EQ(L->FindObject(Obj->FGUID), Obj);
  tQObject::DisposeObject(Obj);

  ExpectFatal([&] { L->InstantiateClassByName("tNoSuch", ""); }, "Unable to instantiate class: class not found: TNOSUCH\r\n");
  ExpectFatal([&] { L->InstantiateClassByName("tLoaderFamily", ""); }, "Class is abstract: TLOADERFAMILY\r\n");
}

TEST_F(LinkerTest, InstantiateAsChecksTheFamilyBeforeBuilding) {
  L->AddClass(tFancyGadget::StaticClass());
  L->AddClass(tStranger::StaticClass());
  tGadget* G = L->InstantiateAs<tGadget>("tFancyGadget", "");
  EXPECT_EQ(G->ClassName(), "TFANCYGADGET");
  tQObject::DisposeObject(G);

  // The stranger is registered and could be built, so only the family check can refuse it. The
  // message gives the class in the upper case of its record but the wanted family as it is spelled
  // in the code.
  const auto Foreign =
      ExpectFatal([&] { L->InstantiateAs<tGadget>("tstranger", ""); }, "Fatal error:\nTSTRANGER isn't a tGadget\r\n");
  EXPECT_EQ(Foreign.Out, "");  // neither built nor echoed as added
  ExpectFatal([&] { L->InstantiateAs<tGadget>("tNoSuch", ""); }, "Unable to instantiate class: class not found: TNOSUCH\r\n");
}

TEST_F(LinkerTest, VersionValidity) {
  struct Case {
    const char* Version;
    int Result;  // 1 valid, 0 fatal
    const char* Message;
  };
  // The rows lie around 0.4.58, the version the core records carry. One step back in the last or
  // the middle number is accepted (0.4.57, 0.3.58), two steps back are too old (0.4.56, 0.2.58),
  // and one step ahead (0.4.59) is too new.
  const Case Cases[] = {
      {"0.4.58", 1, ""},
      {"0.4.57", 1, ""},
      {"0.3.58", 1, ""},
      {"0.4.56", 0, "Class \"TGADGET\" seems to be compiled for older engine version (0.4.56). Recompile package: \"Core\""},
      {"0.2.58", 0, "seems to be compiled for older engine version (0.2.58)"},
      {"0.4.59", 0, "Class \"TGADGET\" needs more recent engine version (0.4.59)"},
  };
  for (size_t Row = 0; const Case& C : Cases) {
    tQClass Rec = tGadget::StaticClass();
    Rec.VersionNeeded.Set(C.Version);
    // The answer travels in the exit code: 1 for valid, 2 for not valid. A child that ended
    // normally with 0 could thus not pass for a valid class. In the fatal rows IsClassValid should
    // not return, so _exit is not reached.
    const auto Check = [&] { _exit(L->IsClassValid(Rec) ? 1 : 2); };
    if (C.Result == 1) {
      const auto R = RunInChild(Check, AtRow(Row++));
      EXPECT_EQ(R.ExitCode, 1) << C.Version << R.Err;
    } else {
      ExpectFatal(Check, C.Message, C.Version, AtRow(Row++));
    }
  }
  // An abstract class is merely not valid. The call runs in the test process, so a fatal error
  // here would end the whole run.
  EXPECT_FALSE(L->IsClassValid(tLoaderFamily::StaticClass()));
}

TEST_F(LinkerTest, FindsTheFirstRegisteredLoaderOfAFamily) {
  L->AddClass(tGadget::StaticClass());
  L->AddClass(tLoaderFamily::StaticClass());
  L->AddClass(tPicLoader::StaticClass());
  L->AddClass(tSecondPicLoader::StaticClass());
  tQClass R;
  // The extension .Pic fits both loaders when case is ignored, and the one registered first is
  // returned.
  EXPECT_TRUE(L->FindFileLoader("tLoaderFamily", "Textures\\sky.Pic", R));
  EXPECT_EQ(R.ClassName.Get(), "TPICLOADER");
  // Index goes in as the entry to start from and comes out as the entry found. Entries 1 and 2 are
  // the gadget and the abstract family, so the search from 1 stops at 3, which is tPicLoader
  // itself: a class counts as one of its own family.
  int32_t Index = 1;
  EXPECT_TRUE(L->FindInterface("tPicLoader", Index, R));
  EXPECT_EQ(Index, 3);
  // Steps past the entry just found; a search from 3 would give the same class again. From 4 it
  // reaches the second loader.
  ++Index;
  EXPECT_TRUE(L->FindInterface("tPicLoader", Index, R));
  EXPECT_EQ(R.ClassName.Get(), "TSECONDPICLOADER");

  ExpectFatal([&] { L->FindFileLoader("tLoaderFamily", "textures\\a.xyz", R); },
              "Unable to find apropriate loader for: .XYZ (textures\\a.xyz)\r\n");
  // The only dot is in the folder name and must not be taken for the start of an extension, so the
  // message shows nothing between the colon and the bracket.
  ExpectFatal([&] { L->FindFileLoader("tLoaderFamily", "dir.d\\noext", R); },
              "Unable to find apropriate loader for:  (dir.d\\noext)");
  // A name a script line gives (PlayAmbientSound 1) is refused naming that line.
  ExpectFatal(
      [&] {
        // Has to be a named object: it lives until the end of the lambda, so the place it supplies
        // is still there when the loader search fails and adds it to the message.
        const tReadingPlace Here([](bool) { return std::string(" in sound.cfg, line 3"); });
        L->FindFileLoader("tLoaderFamily", "1", R);
      },
      "Unable to find apropriate loader for:  (1) in sound.cfg, line 3\r\n");
}

TEST_F(LinkerTest, BroadcastReachesThePublishersThatExistedWhenItStarted) {
  // The order of creation is the order of the walk. The object that A's handler makes is appended
  // behind B, where a walk that read the count anew at each step would reach it.
  tListener* A = NewObject<tListener>();
  tGadget* Plain = NewObject<tGadget>();
  tListener* B = NewObject<tListener>();
  L->BroadcastEngineInit();
  EXPECT_EQ(A->Calls, 1);
  EXPECT_EQ(B->Calls, 1);
  ASSERT_NE(A->Spawned, nullptr);
  EXPECT_EQ(A->Spawned->Calls, 0);  // made by a handler: not visited
  const auto Lines = TestLogLines();
  // B is the last publisher visited, so its line comes just before the closing line of the
  // broadcast.
  EXPECT_NE(Lines[Lines.size() - 2].find("\"Found PostInit() in TLISTENER\""), std::string::npos);
  EXPECT_NE(Lines.back().find("tObjectsLinker.CallMethodForAllObjects()-><-"), std::string::npos);
  L->BroadcastBeginPlay();  // nobody publishes it
  EXPECT_EQ(A->Calls, 1);
  // The objects made by the handlers are disposed of too, since TearDown disposes only of the
  // linker. The element type is spelled out because the list mixes listener and gadget pointers,
  // from which none could be deduced.
  for (tQObject* Obj : std::initializer_list<tQObject*>{A->Spawned, B->Spawned, A, Plain, B}) tQObject::DisposeObject(Obj);
}

TEST_F(LinkerTest, ProxiesFollowTheirObjectByIdentifier) {
  tQObject* First = NewObject<tGadget>();
  tQObject* Second = NewObject<tGadget>();
  tProxy* P = Second->AllocateProxy();
  EXPECT_TRUE(P->IsAlive());
  // Second moves from place 1 + 1 to place 1 in the graph, so a proxy that remembered a position
  // would now miss it.
  tQObject::DisposeObject(First);  // the graph closes the gap before Second
  EXPECT_TRUE(P->IsAlive());
  EXPECT_EQ(P->GetObject(), Second);
  tQObject::DisposeObject(Second);
  EXPECT_FALSE(P->IsAlive());
  EXPECT_EQ(P->GetObject(), nullptr);
  // The proxy outlives its object and answers nullptr by then; the test has to release it itself.
  DonePlain(P);
}

TEST_F(LinkerTest, RemovalChecksItsCaller) {
  ExpectFatal(
      [&] {
        tQObject* Obj = NewObject<tGadget>();
        L->RemoveObject(Obj);  // not from Done
      },
      "RemoveObject() could be called only from tQObject.Done()");
}

// The linker's console commands, registered by loading the packages of an
// empty game folder, run through the real console.
class LinkerCommandsTest : public ::testing::Test {
protected:
  // The order matters: the test folder comes first, then the linker, then the console, because
  // LoadAllPackages registers commands and needs the console in place. The classes are added in
  // the order in which EnumClasses is later expected to list them.
  void SetUp() override {
    Files.Mirror();
    L = NewObject<tObjectsLinker>();
    Linker = L;
    C = NewObject<tEngineConsole>();
    Console = C;
    for (const tQClass& R : {tQObject::StaticClass(), tGadget::StaticClass(), tFancyGadget::StaticClass(),
                             tSpawnable::StaticClass(CT_SpawnableConstructor), tLoaderFamily::StaticClass()})
      L->AddClass(R);
    L->LoadAllPackages();
    // Throws away the messages of the start-up, so that a test sees only what its own commands
    // show.
    Shown();
  }
  void TearDown() override {
    Console = nullptr;
    tQObject::DisposeObject(C);
    Linker = nullptr;
    // One test disposes of the linker itself, by passing L to DisposeObject; this check relies on
    // that call having set L to null.
    if (L) tQObject::DisposeObject(L);
  }
  // Messages shown since the last call, oldest first.
  std::vector<std::string> Shown() { return TakeShownOf(*C); }

  tTestFileSystem Files;
  tObjectsLinker* L = nullptr;
  tEngineConsole* C = nullptr;
};

using tLines = std::vector<std::string>;

TEST_F(LinkerCommandsTest, AMissingPackagesFolderIsMadeAndTheCommandsExistAllTheSame) {
  // The keyword struct is needed, since stat is also the name of the function called on the next
  // line.
  struct stat Info {};
  EXPECT_EQ(stat((Files.Data + "/Packages").c_str(), &Info), 0);
  EXPECT_TRUE(S_ISDIR(Info.st_mode));
  EXPECT_EQ(L->GetActiveClasses(), 5);
  C->SendCommand("enumclasses", true);
  const tLines Lines = Shown();
  ASSERT_EQ(Lines.size(), 7u);
  EXPECT_EQ(Lines[0], "5 classes registered:");
  EXPECT_EQ(Lines[1], Fetch("TQOBJECT", 25) + "From: " + Fetch("Core", 38));
  EXPECT_EQ(Lines[4], Fetch("TSPAWNABLE", 25) + "From: " + Fetch("Core", 38));
  EXPECT_EQ(Lines[6], "Instantiated: " + std::to_string(L->GetTotalObjects()));
  EXPECT_GT(L->GetTotalObjects(), 1);  // the console and its parts
}

TEST_F(LinkerCommandsTest, DoneTakesTheCommandsBackFromALiveConsole) {
  const char* const Commands[] = {"ENUMCLASSES", "SPAWNCLASS", "CLASSINFO"};
  for (const char* Name : Commands) EXPECT_NE(C->CommandsList.FindCommand(Name), nullptr) << Name;
  tQObject::DisposeObject(L);  // still the global Linker: the commands leave its graph
  Linker = nullptr;
  // The console is still alive here, and a command left in its list would belong to a linker that
  // no longer exists.
  for (const char* Name : Commands) EXPECT_EQ(C->CommandsList.FindCommand(Name), nullptr) << Name;
}

TEST_F(LinkerCommandsTest, ClassInfoShowsTheRecord) {
  // Semicolons make four commands of one string. The ten lines expected are four for each known
  // class, one for the unknown class and one for the missing name. Unlike SpawnClass, ClassInfo
  // only reports an unknown class and the program goes on.
  C->SendCommand("classinfo tfancygadget;classinfo tLoaderFamily;classinfo tNone;classinfo", true);
  EXPECT_EQ(Shown(), (tLines{"ClassName:            TFANCYGADGET expands TGADGET",
                             "VersionNeeded:        0.4.58 (valid)",
                             "CompilationDate:      2006/05/08 14:00:45",
                             "PackageName:          Core",
                             "ClassName:            TLOADERFAMILY expands TQOBJECT",
                             "VersionNeeded:        0.4.58 (abstract)",
                             "CompilationDate:      2006/05/08 14:00:45",
                             "PackageName:          Core",
                             "Class not found: TNONE",
                             "Usage: ClassInfo <class name>"}));
}

TEST_F(LinkerCommandsTest, SpawnClassPassesOneQuotedTokenAndEndsTheProgramForAnUnknownClass) {
  const int32_t Before = L->GetTotalObjects();
  // The quotes keep the blank inside one parameter, and the word after it is dropped.
  C->SendCommand("spawnclass tSpawnable \"14 30\" ignored", true);
  ASSERT_EQ(L->GetTotalObjects(), Before + 1);
  EXPECT_EQ(tSpawnable::Received, "14 30");
  // A new object goes to the end of the graph and numbering starts at 1, so the total is also the
  // number of the newest object.
  tQObject* Spawned = L->GetGraphObject(L->GetTotalObjects());  // not kept by the command
  EXPECT_EQ(Spawned->ClassName(), "TSPAWNABLE");
  tQObject::DisposeObject(Spawned);
  C->SendCommand("spawnclass", true);
  // Nothing has been taken from the console since SetUp, so this also shows that the successful
  // spawn above gave no message.
  EXPECT_EQ(Shown(), tLines{"Usage: SpawnClass <class name> [<constructor params>]"});

  const auto Unknown = ExpectFatal([&] { C->SendCommand("SpawnClass tLevelX", true); },
                                   "Fatal error:\nUnable to instantiate class: class not found: TLEVELX\r\n");
  // The history of the fatal error names the command as it was typed, which tells the user what
  // led to it.
  EXPECT_NE(Unknown.Err.find("tEngineConsole.SendCommand(SpawnClass tLevelX)"), std::string::npos) << Unknown.Err;
  ExpectFatal([&] { C->SendCommand("SpawnClass tLoaderFamily", true); }, "Class is abstract: TLOADERFAMILY\r\n");
}

}  // namespace linker_test
