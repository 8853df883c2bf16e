#include "O_Resource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "C_Linker.h"
#include "ChildProcess.h"
#include "Globals.h"
#include "O_FileSystem.h"
#include "O_OutputDevice.h"
#include "O_Parametrizable.h"
#include "Q_Exceptions.h"
#include "RS_ResourcesManager.h"
#include "Utils.h"
#include "XQMLTestStream.h"

namespace {

// A file system over real files under RootDir until the engine's own is
// here: virtual names use "\\" and are stored in upper case (so they compare
// without regard to case), the times are the files' modification times.
class tFolderFileSystem : public tFileSystem {
  Q_CLASS(tFolderFileSystem, tFileSystem)
public:
  std::string Path(const std::string& Name) {
    std::string P = Name;
    for (char& C : P)
      if (C == '\\') C = '/';
    return RootDir + "/" + UpCaseStr(P);
  }
  tDirectoryEntry* GetDirectoryEntry(const std::string&) override { AbstractError(); }
  bool FileExists(const std::string& Name) override { return std::filesystem::is_regular_file(Path(Name)); }
  int32_t GetFileTime(const std::string& Name) override {
    struct stat S {};
    Logger->Guard(stat(Path(Name).c_str(), &S) == 0, "File " + Name + " not found");
    return static_cast<int32_t>(S.st_mtime);
  }
  void Mount(const std::string&, const std::string&) override {}
  void UnMount(const std::string&) override {}
  void AssignVirtualFile(const std::string&) override {}
  void AssignFile(std::string& FilePath, const std::string& Name) override { FilePath = Path(Name); }
  void CreateDirs(const std::string& Dir) override { std::filesystem::create_directories(Path(Dir)); }
  bool IsFileVirtual(const std::string&) override { return false; }
  std::string VirtualNameToPhysical(const std::string& Name) override { return Path(Name); }
  tXQMLStream* CreateFileReader(const std::string& Name, tFileReadingFlags) override {
    Logger->Guard(FileExists(Name), "File not found: " + Name);
    return new tTextStream(ReadFile(Path(Name)));
  }
  tStream* CreateFileWriter(const std::string& Name, tFileWritingFlags) override;
  std::unique_ptr<char[]> LoadTextFile(const std::string&) override { AbstractError(); }
};
Q_DEFINE_CLASS(tFolderFileSystem, tFileSystem)

class tFileWriter : public tStream {
public:
  explicit tFileWriter(const std::string& P) : File(P, std::ios::binary | std::ios::trunc) {}
  void Done() override { File.close(); }
  void BlockRead_A(void*, int32_t) override { AbstractError(); }
  void BlockRead_B(void*, int32_t, int32_t&) override { AbstractError(); }
  void Seek(int32_t) override { AbstractError(); }
  void ReadLine(std::string&) override { AbstractError(); }
  int32_t GetPosition() override { return static_cast<int32_t>(File.tellp()); }
  int32_t GetSize() override { return GetPosition(); }
  bool Eof() override { return true; }
  std::string GetIOErrorString(int32_t) override { return ""; }
  tSimpleParser* GetParser() override { AbstractError(); }
  void WriteLine(const std::string& Line) override { File << Line << "\r\n"; }
  void BlockWrite(const void* Buffer, int32_t Count) override { File.write(static_cast<const char*>(Buffer), Count); }
  std::ofstream File;
};

tStream* tFolderFileSystem::CreateFileWriter(const std::string& Name, tFileWritingFlags) {
  return new tFileWriter(Path(Name));
}

// Reads ".note" files: XQML with a TEXT parameter.
class tNoteLoader : public tParametrizableLoader {
  Q_CLASS(tNoteLoader, tParametrizableLoader)
};
Q_DEFINE_CLASS_WITH(tNoteLoader, tParametrizableLoader, [](tClassInfo& I) { I.FileExtension = [] { return std::string(".NOTE"); }; })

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
    tResource::CacheTo();
    tStream* W = BeginCacheWrite();
    W->BlockWrite(Text.data(), static_cast<int32_t>(Text.size()));
    EndCacheWrite(W);
  }
  void CacheFrom() override {
    FromCache = true;
    const std::string Data = ReadFile(static_cast<tFolderFileSystem*>(FileSystem)->Path(GetCachedFileName()));
    tTextStream S(Data);
    Text.resize(4);  // the tests' caches hold four characters
    ReadCacheBlock(S, Text.data(), 4);
  }
  std::vector<std::string> Calls;
  std::string Text;
  bool FromCache = false;
};
Q_DEFINE_CLASS(tNote, tResource)

float Now = 0.0f;

class ResourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    L = NewObject<tObjectsLinker>();
    Linker = L;
    L->AddClass(tNoteLoader::StaticClass());
    FS = NewObject<tFolderFileSystem>();
    FS->SetRootDir(Dir.Path());
    FileSystem = FS;
    M = NewObject<tQResourcesManager>();
    Resources = M;
    Now = 0.0f;
    tResource::EngineTime = [] { return Now; };
    std::filesystem::create_directories(FS->Path("notes"));
  }
  void TearDown() override {
    tQObject::DisposeObject(M);
    Resources = nullptr;
    tQObject::DisposeObject(FS);
    FileSystem = nullptr;
    Linker = nullptr;
    tQObject::DisposeObject(L);
  }
  tNote* Load(const std::string& Name) {
    return static_cast<tNote*>(M->FeedResource(M->Loaded->FindResource(Name), Name, [](const std::string&) {
      return NewObject<tNote>();
    }));
  }
  void Note(const std::string& Name, const std::string& Text) {
    WriteFile(FS->Path(Name), "!!QNT1.0\r\nNOTE\r\n{\r\n  text " + Text + "\r\n}\r\n");
  }
  void SetTime(const std::string& Name, time_t T) {
    std::filesystem::last_write_time(FS->Path(Name), std::filesystem::file_time_type::clock::now() +
                                                     std::chrono::seconds(T - std::time(nullptr)));
  }
  std::string Cache(const std::string& Flat) { return "Cache/Notes/" + Flat + ".cached"; }

  tTempDir Dir;
  tObjectsLinker* L = nullptr;
  tFolderFileSystem* FS = nullptr;
  tQResourcesManager* M = nullptr;
};

TEST_F(ResourcesTest, LoadsThroughTheLoaderOfTheExtensionAndWritesTheCache) {
  Note("notes/a.note", "abcd");
  tNote* N = Load("notes\\a.note");
  EXPECT_EQ(N->FileName, "NOTES\\A.NOTE");
  EXPECT_EQ(N->Calls, (std::vector<std::string>{"BeginLoad", "RESOURCETYPE=QNT", "RESOURCEVERSION=1.0",
                                                "Begin NOTE", "TEXT=abcd", "End NOTE", "EndLoad"}));
  EXPECT_EQ(ReadFile(FS->Path(Cache("NOTES_A.NOTE"))), "abcd");
  EXPECT_FALSE(std::filesystem::exists(FS->Path((Cache("NOTES_A.NOTE") + ".tmp"))));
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
  std::filesystem::create_directories(FS->Path("Cache/Notes"));
  for (const auto& C : Cases) {
    const std::string Src = std::string("notes/") + C.Name + ".note";
    const std::string Flat = UpCaseStr(std::string("notes_") + C.Name + ".note");
    if (C.Source) {
      Note(Src, "file");
      SetTime(Src, C.SourceTime);
    }
    WriteFile(FS->Path(Cache(Flat)), "kept");
    SetTime(Cache(Flat), C.CacheTime);
    tNote* N = Load(Src);
    EXPECT_EQ(N->FromCache, C.FromCache) << C.Name;
    EXPECT_EQ(N->Text, C.FromCache ? "kept" : "file") << C.Name;
    EXPECT_EQ(ReadFile(FS->Path(Cache(Flat))), C.FromCache ? "kept" : "file") << C.Name;  // rewritten when stale
  }
}

TEST_F(ResourcesTest, TruncatedCacheIsRefused) {
  Note("notes/t.note", "abcd");
  std::filesystem::create_directories(FS->Path("Cache/Notes"));
  WriteFile(FS->Path(Cache("NOTES_T.NOTE")), "ab");
  const auto R = RunInChild([&] { Load("notes\\t.note"); });
  EXPECT_EQ(R.ExitCode, 255);
  EXPECT_NE(R.Err.find("Cache file is damaged: Cache\\Notes\\NOTES_T.NOTE.cached"), std::string::npos) << R.Err;
}

TEST_F(ResourcesTest, SharedByUpperCasedName) {
  Note("notes/a.note", "abcd");
  tNote* A = Load("notes\\a.note");
  EXPECT_EQ(Load("NOTES\\A.NOTE"), A);
  tNote* B = Load("notes/a.note");  // "/" and "\" are different names, with one cache file
  EXPECT_NE(B, A);
  EXPECT_TRUE(B->FromCache);
  EXPECT_EQ(A->GetCachedFileName(), B->GetCachedFileName());
  EXPECT_EQ(M->Loaded->GetTotalItems(), 2);
}

TEST_F(ResourcesTest, PurgeAndReturn) {
  Note("notes/a.note", "abcd");
  tNote* A = Load("notes\\a.note");
  A->Purge();
  A->Purge();  // the second purge asks nothing of the manager
  EXPECT_EQ(M->Loaded->GetTotalItems(), 0);
  EXPECT_EQ(M->Purged->GetTotalItems(), 1);
  tNote* Second = Load("notes\\a.note");  // a purged resource is not found
  EXPECT_NE(Second, A);
  Now = 5.0f;
  EXPECT_FALSE(A->RequestUsage());
  EXPECT_FALSE(A->Purged);
  EXPECT_EQ(A->LastUsedTimeStamp, 5.0f);
  EXPECT_TRUE(A->RequestUsage());
  EXPECT_EQ(M->Loaded->GetTotalItems(), 2);
  EXPECT_EQ(M->Purged->GetTotalItems(), 0);
}

TEST_F(ResourcesTest, PurgeEverythingByAge) {
  Note("notes/a.note", "abcd");
  Note("notes/b.note", "efgh");
  tNote* A = Load("notes\\a.note");
  Now = 10.0f;
  tNote* B = Load("notes\\b.note");
  M->PurgeEverything(20.0f);
  EXPECT_EQ(M->Purged->GetTotalItems(), 0);
  M->PurgeEverything(0.0f);  // everything not used at the current time
  EXPECT_TRUE(A->Purged);
  EXPECT_FALSE(B->Purged);
  EXPECT_EQ(M->Loaded->GetResource(1), B);
}

TEST(Resources, ConvertName) {
  tQResourcesManager* M = NewObject<tQResourcesManager>();
  std::string S = "C:\\data/x.bmp";
  M->ConvertName(S);
  EXPECT_EQ(S, "C~_data_x.bmp");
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
       "Unknown token:\rParamName: \"SIZE\"\rParamValue: \"two words\""},
      {[] { NewObject<tQResourcesManager>()->LoadMesh("m.ase", 0.0f); }, "Only positive size meshes allowed"},
      {[] {
         tQResourcesManager* M = NewObject<tQResourcesManager>();
         M->PurgeResource(NewObject<tNote>());
       },
       "Item not found in the list"},
  };
  for (const auto& C : Cases) {
    const auto R = RunInChild(C.Body);
    EXPECT_EQ(R.ExitCode, 255) << C.Message;
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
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
