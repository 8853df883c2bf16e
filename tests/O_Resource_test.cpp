#include "O_Resource.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "C_Linker.h"
#include "ChildProcess.h"
#include "F_INIFile.h"
#include "Globals.h"
#include "O_Parametrizable.h"
#include "O_RenderDevice.h"
#include "RS_ResourcesManager.h"
#include "StandInRenderDevice.h"
#include "TestCaches.h"
#include "TestEnvironment.h"
#include "TestFileSystem.h"
#include "Utils.h"
#include "WinGameEngine.h"

namespace {

// A render device that draws nothing, so that the real engine can advance its time.
class tBlankRenderer : public tStandInRenderDevice {
  Q_CLASS(tBlankRenderer, tStandInRenderDevice)
};
Q_DEFINE_CLASS(tBlankRenderer, tStandInRenderDevice)

// Reads ".note" files: XQML with a TEXT parameter.
class tNoteLoader : public tParametrizableLoader {
  Q_CLASS(tNoteLoader, tParametrizableLoader)
};
Q_DEFINE_CLASS_WITH(tNoteLoader, tParametrizableLoader, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".NOTE"); }; })

// The bytes of a note's cache: the object header, then the four characters of its text.
std::string NoteCache(const std::string& Class, const std::string& Text) {
  uint8_t Header[ObjectHeaderSize];
  MakeObjectHeader(Class, Header);
  return std::string(reinterpret_cast<const char*>(Header), ObjectHeaderSize) + Text;
}

// A resource of the tests: keeps its text and writes it as its cache.
class tNote : public tResource {
  Q_CLASS(tNote, tResource)
public:
  std::string GetLoaderName() override { return "tNoteLoader"; }
  std::string GetCachingDir() override { return "Cache\\Notes"; }
  void BeginLoad() override {
    Calls.push_back("BeginLoad");
    tResource::BeginLoad();
  }
  void EndLoad() override {
    Calls.push_back("EndLoad");
    tResource::EndLoad();
  }
  void BeginSection(const std::string& N) override { Calls.push_back("Begin " + N); }
  void EndSection(const std::string& N) override { Calls.push_back("End " + N); }
  void AcceptParameter(const std::string& N, const std::string& V) override {
    Calls.push_back(N + "=" + V);
    if (N == "TEXT") Text = V;
  }
  void CacheTo() override {
    const std::string Bytes = NoteCache(ClassName(), Text);
    WriteCache([&](tStream& W) { W.BlockWrite(Bytes.data(), static_cast<int32_t>(Bytes.size())); });
  }
  void CacheFrom() override {
    BeginLoad();  // a refusal in the middle of a load must not leave the resource loading
    ReadCacheHeader(ClassName());
    char Read[4];
    ReadCacheBlock(Read, 4);  // the tests' caches hold four characters
    Text.assign(Read, 4);
    EndLoad();
    FromCache = true;
  }
  std::vector<std::string> Calls;
  std::string Text;
  bool FromCache = false;
};
Q_DEFINE_CLASS(tNote, tResource)

// Resources over the real file system, streams and engine of a temporary game folder.
class ResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    E = new tWinGameEngine;  // its constructor (engine.ini, console, timer) is not run, nor tracked
    Engine = E;
    L = NewObject<tObjectsLinker>();
    Linker = L;
    L->AddClass(tNoteLoader::StaticClass());
    M = NewObject<tQResourcesManager>();
    Resources = M;
    R = NewObject<tBlankRenderer>();
    E->Renderer = R;
    E->EngineActive = true;
    T.MakeDir("notes");
  }
  void TearDown() override {
    E->Renderer = nullptr;
    tQObject::DisposeObject(R);
    tQObject::DisposeObject(M);
    Resources = nullptr;
    Linker = nullptr;
    tQObject::DisposeObject(E);
    Engine = nullptr;
    tQObject::DisposeObject(L);
  }
  // A fresh resource of the name (as the manager makes one when none is loaded).
  tNote* Load(const std::string& Name) {
    return static_cast<tNote*>(M->FeedResource(M->Loaded->FindResource(Name), Name, [](const std::string&) {
      return NewObject<tNote>();
    }));
  }
  void Note(const std::string& Name, const std::string& Text) {
    T.Make(Name, "!!QNT1.0\r\nNOTE\r\n{\r\n  text " + Text + "\r\n}\r\n");
  }
  void SetTime(const std::string& Name, time_t Time) {
    const utimbuf Times{Time, Time};
    utime((T.Data + "/" + Name).c_str(), &Times);
  }
  static std::string Cache(const std::string& Flat) { return "Cache/Notes/" + Flat + ".cached"; }
  // A note's cache holding Content, sealed for the note Source as the file system sees it now.
  static std::string Sealed(const std::string& Content, const std::string& Source) {
    return SealedCache(Content, tCacheable::BaseCacheKind, tCacheSource::OfFile(UpCaseStr(Source)));
  }
  bool Logged(const std::string& Text) {
    const auto Lines = TestLogLines();
    return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Text) != std::string::npos; });
  }

  tTestFileSystem T;
  tObjectsLinker* L = nullptr;
  tQResourcesManager* M = nullptr;
  tWinGameEngine* E = nullptr;
  tBlankRenderer* R = nullptr;
};

TEST_F(ResourcesTest, LoadsThroughTheLoaderWritesTheCacheAndReusesIt) {
  Note("notes/a.note", "abcd");
  tVirtualFileSystem& VFS = T.Mirror();
  tNote* N = Load("notes\\a.note");
  EXPECT_EQ(N->FileName, "NOTES\\A.NOTE");
  EXPECT_EQ(N->Calls, (std::vector<std::string>{"BeginLoad", "RESOURCETYPE=QNT", "RESOURCEVERSION=1.0",
                                                "Begin NOTE", "TEXT=abcd", "End NOTE", "EndLoad"}));
  EXPECT_FALSE(N->FromCache);
  EXPECT_EQ(T.Read(Cache("NOTES_A.NOTE")), Sealed(NoteCache("TNOTE", "abcd"), "notes\\a.note"));
  EXPECT_FALSE(std::filesystem::exists(T.Data + "/" + Cache("NOTES_A.NOTE") + ".tmp"));
  // The tree knows the cache at once: the next load in this run reads it, up to its last byte.
  EXPECT_TRUE(VFS.FileExists("Cache\\Notes\\NOTES_A.NOTE.cached"));
  N->Purge();
  tNote* Again = Load("NOTES\\A.NOTE");
  EXPECT_NE(Again, N);
  EXPECT_TRUE(Again->FromCache);
  EXPECT_EQ(Again->Text, "abcd");
  EXPECT_FALSE(Again->Loading);
}

TEST_F(ResourcesTest, CacheValidity) {
  struct tCase {
    const char* Name;
    bool Source;
    time_t SourceTime, CacheTime;
    bool FromCache;
  } Cases[] = {
      {"cacheonly", false, 0, 1000000000, true},
      {"oldercache", true, 1000000100, 1000000000, false},
      {"equaltimes", true, 1000000000, 1000000000, true},
      {"newercache", true, 1000000000, 1000000100, true},
  };
  for (const auto& C : Cases) {
    const std::string Flat = UpCaseStr(std::string("notes_") + C.Name + ".note");
    if (C.Source) {
      Note(std::string("notes/") + C.Name + ".note", "file");
      SetTime(std::string("notes/") + C.Name + ".note", C.SourceTime);
    }
  }
  T.Mirror();
  for (const auto& C : Cases) {
    const std::string Flat = UpCaseStr(std::string("notes_") + C.Name + ".note");
    T.Make(Cache(Flat), Sealed(NoteCache("TNOTE", "kept"), std::string("notes\\") + C.Name + ".note"));
    SetTime(Cache(Flat), C.CacheTime);
  }
  T.Mirror();  // the times are those of the tree, read at the start
  for (const auto& C : Cases) {
    const std::string Flat = UpCaseStr(std::string("notes_") + C.Name + ".note");
    tNote* N = Load(std::string("notes\\") + C.Name + ".note");
    EXPECT_EQ(N->FromCache, C.FromCache) << C.Name;
    EXPECT_EQ(N->Text, C.FromCache ? "kept" : "file") << C.Name;
    EXPECT_EQ(ContentOfCache(T.Read(Cache(Flat))), NoteCache("TNOTE", C.FromCache ? "kept" : "file"))
        << C.Name;  // rewritten when stale
  }
}

TEST_F(ResourcesTest, ABadCacheIsRebuiltFromItsSource) {
  uint8_t Stream[ObjectHeaderSize];
  MakeObjectHeader("TNOTE", Stream);
  const struct {
    const char* Name;
    std::string Cache, Logged;
  } Cases[] = {
      {"empty", "", "it ends before its content"},
      {"short", NoteCache("TNOTE", "ab"), "it ends before its content"},
      {"headeronly", std::string(reinterpret_cast<const char*>(Stream), 300), "it ends before its content"},
      {"otherclass", NoteCache("TOGLMESHRESOURCE", "abcd"), "it holds a TOGLMESHRESOURCE, not a TNOTE"},
      {"noheader", std::string(ObjectHeaderSize, 'x') + "abcd", "it holds no object"},
  };
  for (const auto& C : Cases) Note(std::string("notes/") + C.Name + ".note", "abcd");
  T.Mirror();
  // Sealed with a sound record, so that the note's own reader refuses them.
  for (const auto& C : Cases)
    T.Make(Cache(UpCaseStr(std::string("notes_") + C.Name + ".note")),
           Sealed(C.Cache, std::string("notes\\") + C.Name + ".note"));
  T.Mirror();
  for (const auto& C : Cases) {
    const std::string Flat = UpCaseStr(std::string("notes_") + C.Name + ".note");
    tNote* N = Load(std::string("notes\\") + C.Name + ".note");
    EXPECT_FALSE(N->FromCache) << C.Name;
    EXPECT_FALSE(N->Loading) << C.Name;
    EXPECT_EQ(N->Text, "abcd") << C.Name;
    EXPECT_TRUE(Logged("Cache file Cache\\Notes\\" + Flat + ".cached is refused (" + C.Logged +
                       "): rebuilding it from NOTES\\" + UpCaseStr(C.Name) + ".NOTE"))
        << C.Name;
    EXPECT_EQ(ContentOfCache(T.Read(Cache(Flat))), NoteCache("TNOTE", "abcd")) << C.Name;
    N->Purge();
    EXPECT_TRUE(Load(std::string("notes\\") + C.Name + ".note")->FromCache) << C.Name;  // the rebuilt cache is used
  }
}

TEST_F(ResourcesTest, ABadCacheWithoutItsSourceEndsWithTheOpenError) {
  T.Make(Cache("NOTES_GONE.NOTE"), "ab");
  T.Mirror();
  ExpectFatal([&] { Load("notes\\gone.note"); },
              "Error code: 2 <File not found> \"" + T.Data + "/notes/gone.note\"");
}

TEST_F(ResourcesTest, SharedByUpperCasedName) {
  Note("notes/a.note", "abcd");
  T.Mirror();
  tNote* A = Load("notes\\a.note");
  EXPECT_EQ(Load("NOTES\\A.NOTE"), A);
  tNote* B = Load("notes/a.note");  // "/" and "\" are different names, with one cache file
  EXPECT_NE(B, A);
  EXPECT_TRUE(B->FromCache);
  EXPECT_EQ(A->GetCachedFileName(), B->GetCachedFileName());
  EXPECT_EQ(M->Loaded->GetTotalItems(), 2);
}

TEST_F(ResourcesTest, UseTimesAreTheEnginesTime) {
  Note("notes/a.note", "abcd");
  Note("notes/b.note", "efgh");
  T.Mirror();
  E->Tick(2.5f);
  tNote* A = Load("notes\\a.note");
  EXPECT_EQ(A->LastUsedTimeStamp, 2.5f);
  A->Purge();
  A->Purge();  // the second purge asks nothing of the manager
  EXPECT_EQ(M->Loaded->GetTotalItems(), 0);
  EXPECT_EQ(M->Purged->GetTotalItems(), 1);
  tNote* Second = Load("notes\\a.note");  // a purged resource is not found
  EXPECT_NE(Second, A);
  E->Tick(5.0f);
  EXPECT_FALSE(A->RequestUsage());
  EXPECT_FALSE(A->Purged);
  EXPECT_EQ(A->LastUsedTimeStamp, 7.5f);
  EXPECT_TRUE(A->RequestUsage());
  EXPECT_EQ(M->Loaded->GetTotalItems(), 2);
  EXPECT_EQ(M->Purged->GetTotalItems(), 0);

  // Purging by age: B, used now, stays; the resources used before go.
  E->Tick(10.0f);
  tNote* B = Load("notes\\b.note");
  M->PurgeEverything(20.0f);
  EXPECT_EQ(M->Purged->GetTotalItems(), 0);
  M->PurgeEverything(0.0f);
  EXPECT_TRUE(A->Purged);
  EXPECT_TRUE(Second->Purged);
  EXPECT_FALSE(B->Purged);
  EXPECT_EQ(M->Loaded->Get(1), B);
}

TEST(Resources, TimeStandsAtZeroWithoutAnEngine) {
  ASSERT_EQ(Engine, nullptr);
  EXPECT_EQ(tResource::EngineTime(), 0.0f);
}

// The flat name is one to one: paths that differ give different names, and
// a name without "_", "~" or "+" keeps its plain flat form.
TEST(Resources, ConvertNameIsOneToOne) {
  tQResourcesManager* M = NewObject<tQResourcesManager>();
  const struct {
    std::string Path, Flat;
  } Cases[] = {
      {"C:\\data/x.bmp", "C~_data_x.bmp"},
      {"INTERFACE\\TEXTURES\\BUTTON.BMP", "INTERFACE_TEXTURES_BUTTON.BMP"},
      {"INTERFACE_TEXTURES\\BUTTON.BMP", "INTERFACE+_TEXTURES_BUTTON.BMP"},
      {"A\\_B", "A_+_B"},
      {"A_\\B", "A+__B"},
      {"A:B", "A~B"},
      {"A~B", "A+~B"},
      {"A+_B", "A+++_B"},
      {"A+\\B", "A++_B"},
  };
  std::set<std::string> Seen;
  for (const auto& C : Cases) {
    std::string S = C.Path;
    M->ConvertName(S);
    EXPECT_EQ(S, C.Flat) << C.Path;
    EXPECT_TRUE(Seen.insert(S).second) << C.Path;
  }
  tQObject::DisposeObject(M);
}

TEST(Resources, FatalChecks) {
  struct tCase {
    std::function<void()> Body;
    std::string Message;
  } Cases[] = {
      {[] {
         tNote* N = NewObject<tNote>();
         N->BeginLoad();
         N->BeginLoad();
       },
       "Already loading"},
      {[] { NewObject<tNote>()->EndLoad(); }, "Not loading"},
      {[] { NewObject<tNote>()->RequestUsage(); }, "Resource wasn't properly initialized"},
      {[] { NewObject<tNote>()->UnknownToken("SIZE", "two words"); },
       "Unknown token:\nParamName: \"SIZE\"\nParamValue: \"two words\""},
      {[] { NewObject<tQResourcesManager>()->LoadMesh("m.ase", 0.0f); }, "Only positive size meshes allowed"},
      {[] {
         tQResourcesManager* M = NewObject<tQResourcesManager>();
         M->PurgeResource(NewObject<tNote>());
       },
       "Item not found in the list"},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    ExpectFatal(C.Body, C.Message, "", AtRow(Row++));
  }
}

// A caching folder of engine.ini is a folder under the data folder: one that
// names a file of the game, or an absolute path, ends the program naming the
// key; an empty value is the data folder itself, and a file in place of a
// folder under Cache is damage of the caches (the resource goes uncached).
TEST(Resources, CachingFoldersThatNameTheGamesFilesOrAbsolutePathsAreRefused) {
  tTestFileSystem T;
  T.Make("StdConfig/engine.cfg", "Set ScreenWidth 1024\r\n");
  T.Make("Cache", "not a folder");
  const std::string Key = "Cache folder [ResourcesCache] TexturesCachingDir=";
  const std::string NotACache = " of engine.ini names the file StdConfig\\engine.cfg, which is no cache folder: name a "
                                "folder of its own, such as Cache\\Textures\\";
  const std::string Absolute = " of engine.ini is an absolute path: cache folders lie in the data folder, so name one "
                               "relative to it, such as Cache\\Textures\\";
  const struct {
    std::string Value;
    std::string Refusal;  // empty: taken as it is
  } Cases[] = {
      {"", ""},
      {"Textures\\", ""},
      {"StdConfig\\", ""},
      {"Cache\\Textures\\", ""},
      {"StdConfig\\engine.cfg\\", Key + "StdConfig\\engine.cfg\\" + NotACache},
      {"StdConfig\\engine.cfg", Key + "StdConfig\\engine.cfg" + NotACache},
      {"stdconfig\\ENGINE.CFG\\Textures\\", Key + "stdconfig\\ENGINE.CFG\\Textures\\ of engine.ini names the file "
                                              "stdconfig\\ENGINE.CFG, which is no cache folder: name a folder of its "
                                              "own, such as Cache\\Textures\\"},
      {"/tmp/textures/", Key + "/tmp/textures/" + Absolute},
      {"C:\\Cache\\", Key + "C:\\Cache\\" + Absolute},
      {"\\\\server\\cache\\", Key + "\\\\server\\cache\\" + Absolute},
  };
  for (size_t Row = 0; const auto& C : Cases) {
    T.Make("StdConfig/engine.ini", "[ResourcesCache]\r\nTexturesCachingDir=" + C.Value + "\r\n");
    T.Mirror();
    auto* INI = new tQINIFile;
    INI->Init("StdConfig\\engine.ini");
    EngineINI = INI;
    if (C.Refusal.empty())
      EXPECT_EQ(tCacheable::CachingDirOf("TexturesCachingDir"), C.Value);
    else
      ExpectFatal([] { tCacheable::CachingDirOf("TexturesCachingDir"); }, C.Refusal, C.Value, AtRow(Row++));
    DonePlain(INI);
    EngineINI = nullptr;
  }
}

TEST(Resources, BindingANameLoadsNothing) {
  tNote* N = NewObject<tNote>();
  N->SetBindedFileName("Meshes\\a.ase");
  EXPECT_EQ(N->FileName, "Meshes\\a.ase");
  EXPECT_TRUE(N->Used);
  EXPECT_TRUE(N->Calls.empty());
  tQObject::DisposeObject(N);
}

TEST(Loaders, ExtensionIsAskedOfTheClass) {
  const tClassInfo& I = tNoteLoader::ClassInfo();
  EXPECT_EQ(I.FileExtension(), ".NOTE");
  EXPECT_FALSE(I.CanSave());
}

}  // namespace
