// The layout loader: a fixture builds its tree (classes, parameter strings,
// keys and children in file order), value reduction, empty layouts, every
// fatal text, a truncated file, and classes that are unknown or not atoms.
#include "Q_GUI.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "I_Desktop.h"
#include "I_View.h"
#include "TestEnvironment.h"
#include "TestGUI.h"

namespace {

// gtest builds a new fixture object for each test, so each one starts with its own tTestGUI and
// its own set of mapped files. Only the video subsystem is shared: it is started once before the
// first test and stopped once after the last.
class GUILoader : public ::testing::Test {
protected:
  static void SetUpTestSuite() { StartVideoForWindows(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  // Loads Text with the loader alone; the caller owns the atoms.
  tAtomsList* Load(const std::string& Text) {
    // The text is mapped with a forward slash, while the loader is told the name with a backslash.
    // The second spelling is the one the expected messages quote as "UI\Test.gui, line N", so
    // changing it here breaks the place checks below.
    tIFileMapper* Stream = GUI.Files.Map("UI/Test.gui", Text);
    auto* Loader = NewObject<tGUILoader>();
    tAtomsList* Atoms = Loader->LoadGUI(*Stream, "UI\\Test.gui");
    // Loader and stream are both gone before the atoms are returned, so nothing a test does with
    // the atoms may need either of them. When a layout is fatal this point isn't reached, which is
    // why those tests call Load through ExpectFatal.
    tQObject::DisposeObject(Loader);
    DonePlain(Stream);
    return Atoms;
  }
  // As a non-static member it is constructed after SetUpTestSuite and destroyed before
  // TearDownTestSuite, so video is up for its whole life.
  tTestGUI GUI;
};

TEST_F(GUILoader, LayoutBuildsItsTreeWithKeysAndChildrenInFileOrder) {
  // The layout mixes the forms a value may take: a bare quoted text, one text in braces and two
  // texts in braces. It also puts the TextItem between the two children, so that handling keys and
  // children in separate passes would show up as a changed order.
  GUI.AddGUI("UI/Tree.gui",
             "; a window with two children\r\n"
             "GUIObject \"tProbeWindow\"\r\n{\r\n"
             "  Param \"0.1 0.1 0.5 0.5\"\r\n  Param \"My Window\"\r\n"
             "  id \"Main\"\r\n"
             "  GUIObject \"tProbeView\" { Param \"0 0.1 0.25 0.1 First\" ID { \"One\" } }\r\n"
             "  TextItem { \"Full screen\" \"1\" }\r\n"
             "  GUIObject \"tProbeView\" { Param \"0 0 0.1 0.1 T2\" ID \"Two\" }\r\n"
             "}\r\n"
             "GUIObject \"tProbeView\" { Param \"0.5 0.5 0.1 0.1 Second\" ID \"Three\" }\r\n");
  // Only events starting with "Main:" are kept. The children's own events would otherwise mix into
  // the sequence compared below.
  std::vector<std::string> Main;
  for (const std::string& E : TakeGUIEvents())
    if (E.rfind("Main:", 0) == 0) Main.push_back(E);
  // The key written as "id" arrives as ID, and TextItem as TEXTITEM. Two values in braces keep
  // their quotes and are parted by a blank, and the item stays between Child One and Child Two as
  // in the text.
  EXPECT_EQ(Main, (std::vector<std::string>{"Main:Param ID=Main", "Main:Child One", "Main:Param TEXTITEM=\"Full screen\" \"1\"",
                                            "Main:Child Two"}));
  tGUIView* Window = GUI.View("Main");
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->GetRegionTitle(), "My Window");
  // Param's numbers are shares of the screen: 0.1 gives 80 and the width 0.5 gives 400, both out
  // of 800.
  EXPECT_EQ(Window->X, 80);
  EXPECT_EQ(Window->W, 400);
  EXPECT_EQ(Window->GetParentAtom(), GUI.WM->GetDesktop());
  ASSERT_EQ(Window->GetChildsNumber(), 2);
  // Children are counted from 1, so the valid indexes here are 1 and 2.
  EXPECT_EQ(Window->GetChild(1), GUI.View("One"));
  EXPECT_EQ(Window->GetChild(2), GUI.View("Two"));
  // The window's top share 0.1 gives 60 and the child's 0.1 adds another 60. The child's share is
  // therefore taken of the full height: a share of the window, which is half as high, would add
  // only 30.
  EXPECT_EQ(GUI.View("One")->Y, 60 + 60);  // placed relative to its parent
  EXPECT_EQ(Window->TextItems[0].ItemText, "Full screen");
  // Top-level objects become children of the desktop in file order: the window comes first, and
  // Three, written after its closing brace, second.
  EXPECT_EQ(GUI.WM->GetDesktop()->GetChild(2), GUI.View("Three"));
}

TEST_F(GUILoader, ValuesAreReducedAndTrimmed) {
  // Three keys show the three reductions: one text in braces loses braces and quotes, two texts
  // keep their quotes to stay apart, and blanks around a single text are cut. Key names are given
  // in lower case and expected in upper case.
  tAtomsList* Atoms = Load("GUIObject \"tProbeView\" { Param \"0 0 1 1 T\" one { \"Main\" } two { \"a b\" \"c\" }"
                           " three \"  spaced  \" }");
  ASSERT_EQ(Atoms->GetTotalItems(), 1);
  std::vector<std::string> Params;
  // The object has no ID, so what stands before ":Param " is cut off and only the key with its
  // value is compared.
  for (const std::string& E : TakeGUIEvents())
    if (E.find(":Param ") != std::string::npos) Params.push_back(E.substr(E.find("Param ")));
  EXPECT_EQ(Params, (std::vector<std::string>{"Param ONE=Main", "Param TWO=\"a b\" \"c\"", "Param THREE=spaced"}));
  // Atoms and list are released in two steps, the atoms first, while the list can still reach
  // them.
  Atoms->DeallocateAllItems();
  DonePlain(Atoms);
}

TEST_F(GUILoader, EmptyLayoutsGiveNoAtoms) {
  for (const char* Text : {"", "; only a comment\r\n\r\n   ; and another\r\n"}) {
    // An empty layout still yields a list, not null, and the caller must release it. It holds no
    // atoms, so DonePlain alone is enough.
    tAtomsList* Atoms = Load(Text);
    EXPECT_EQ(Atoms->GetTotalItems(), 0) << Text;
    DonePlain(Atoms);
  }
}

TEST_F(GUILoader, MalformedLayoutsEndWithTheirMessages) {
  struct tCase {
    const char* Text;
    const char* Message;
  };
  // Each entry is spelled tCase{...} because the loop's braced list needs one deducible element
  // type; bare inner braces would not compile.
  for (size_t Row = 0;
       const tCase& C : {
           tCase{"}", "GUIObject expected in *.gui file"},
           tCase{"GUIObject tProbeView { }", "\" not found ..."},
           tCase{"GUIObject \"tProbeView\" Param", "\"{\" expected in *.gui stream !"},
           tCase{"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\" ID \"A\" Param \"x\" }", "param between GUIObjects !"},
           tCase{"GUIObject \"tProbeView\" { Param 0 }", "<\"> expected after Param"},
           tCase{"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\" ID Main }",
                 "{ expected at the beginning of ParamList, found \"Main\" (UI\\Test.gui, line 1)"},
           tCase{"GUIObject \"tProbeView\" {\r\n Param \"0 0 1 1 T\"\r\n\r\n ID Main }",
                 "{ expected at the beginning of ParamList, found \"Main\" (UI\\Test.gui, line 4)"},
           tCase{"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\" ID { Main } }", "\" exepected in paramList !"},
           // Cut off inside an object: the end of the text is no key's value.
           tCase{"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n", "{ expected at the beginning of ParamList"},
           tCase{"GUIObject \"tNoSuchClass\" { }", "Unable to instantiate class: class not found: TNOSUCHCLASS"},
       })
    ExpectFatal([&] { Load(C.Text); }, C.Message, C.Text, DrawsNothing, AtRow(Row++));
}

// A line is read whole however long: the object after column 255 is made.
TEST_F(GUILoader, LongLinesAreReadWhole) {
  // The text before the x run is 44 characters, so the run covers columns 45 to 284 and column 255
  // falls inside it. The Param itself is 12 + 240 = 252 characters, which keeps it under the 255
  // limit tested below; a longer run would be refused for that reason instead.
  const std::string First = "GUIObject \"tProbeView\" { Param \"0 0 0.1 0.1 " + std::string(240, 'x') + "\" ID \"A\" }";
  tAtomsList* Atoms = Load(First + "   GUIObject \"tProbeView\" { Param \"0 0 0.1 0.1 T\" ID \"B\" }\r\n");
  ASSERT_EQ(Atoms->GetTotalItems(), 2);
  EXPECT_EQ(Atoms->GetAtom(2)->GetAtomID(), "B");
  Atoms->DeallocateAllItems();
  DonePlain(Atoms);
}

// A text longer than an object reads is refused with its length and
// place, never cut: a cut parameter would give the object another reason.
TEST_F(GUILoader, TextsLongerThanAnObjectReadsAreRefusedWithTheirLength) {
  const std::string Object = "GUIObject \"tProbeView\" { ";
  const std::string Tail = " characters long, longer than the 255 an object reads (UI\\Test.gui, line 1)\r\n";
  // The counts follow from the pieces: "0 0 1 1 " is 8, so 8 + 322 = 330. In the joined case the
  // Params are 128 and 130, each within 255 alone; together they make 258, and the joint between
  // them adds 3 for 261. The key of 256 is the smallest length refused.
  const struct {
    std::string Text, Message;
  } Cases[] = {
      {Object + "Param \"0 0 1 1 " + std::string(322, 'T') + "\" }",
       "A Param of GUIObject \"tProbeView\" is 330" + Tail},
      {Object + "Param \"0 0 1 1 " + std::string(120, 'T') + "\" Param \"" + std::string(130, 'U') + "\" }",
       "The joined text of the Params of GUIObject \"tProbeView\" is 261" + Tail},
      {"GUIObject \"t" + std::string(299, 'P') + "\" { }", "The class name of a GUIObject is 300" + Tail},
      {Object + "Param \"0 0 1 1 T\" ID \"" + std::string(300, 'A') + "\" }",
       "The value of ID of GUIObject \"tProbeView\" is 300" + Tail},
      {Object + "Param \"0 0 1 1 T\" " + std::string(256, 'K') + " \"x\" }",
       "A key of GUIObject \"tProbeView\" is 256" + Tail},
  };
  // The label is cut to 60 characters so that a failure doesn't print hundreds of filler letters.
  for (size_t Row = 0; const auto& C : Cases)
    ExpectFatal([&] { Load(C.Text); }, C.Message, C.Text.substr(0, 60), DrawsNothing, AtRow(Row++));
}

// Objects nested up to the limit load; one level more is refused before it
// is read, however deep the file goes on (no recursion follows it).
TEST_F(GUILoader, NestingBeyondTheLimitIsRefusedWithItsDepth) {
  auto Nested = [](int32_t Depth) {
    std::string Text;
    for (int32_t D = 1; D <= Depth; ++D) Text += "GUIObject \"tProbeView\" { Param \"0 0 0.1 0.1 T\"\r\n";
    return Text + std::string(static_cast<size_t>(Depth), '}') + "\r\n";
  };
  tAtomsList* Atoms = Load(Nested(tGUILoader::MaxNesting));
  // The list counts top-level objects only: 64 nested objects give one item.
  ASSERT_EQ(Atoms->GetTotalItems(), 1);
  Atoms->DeallocateAllItems();
  DonePlain(Atoms);
  // Both depths expect the same message. With 100000 levels the loader must still stop at the
  // 65th, so the reported depth is where it stopped, not how deep the file goes.
  for (size_t Row = 0; int32_t Depth : {tGUILoader::MaxNesting + 1, 100000})
    ExpectFatal([&] { Load(Nested(Depth)); }, "GUIObject nested 65 deep, more than 64 (UI\\Test.gui, line 65)",
                std::to_string(Depth), DrawsNothing, AtRow(Row++));
}

TEST_F(GUILoader, ALayoutCannotMakeADesktop) {
  ExpectFatal([&] { Load("\r\nGUIObject \"tGUIDesktop\" { }"); },
              "A layout cannot make a desktop (tGUIDesktop): the window manager makes the one desktop (UI\\Test.gui, line 2)",
              "", DrawsNothing);
}

// Every mistake of a layout ends the program with the fixed text first (or
// the reader's own), then the layout, the line and the value found there.
TEST_F(GUILoader, MistakesEndNamingLayoutLineAndValue) {
  // Opening is the fixed text that must come first; Line and Value are then looked for after it.
  // Draws is given only by the rows whose object draws before it fails.
  struct tCase {
    std::string Text;
    int Line;
    const char* Value;
    const char* Opening;
    tChildDraws Draws = DrawsNothing;
  };
  std::string Items, Commands;
  for (int N = 1; N <= tGUIView::MaxTextItems + 1; ++N) Items += " TextItem \"Item" + std::to_string(N) + "\"\r\n";
  for (int N = 1; N <= tGUIView::MaxCommands + 1; ++N) Commands += " BindConsoleCommand \"Echo " + std::to_string(N) + "\"\r\n";
  const tCase Cases[] = {
      {"GUIObject \"tGUIStaticPanel\" {\r\n\tParam \"0 0 1 1 T\"\r\n}", 2, "a tab: lines are indented with blanks",
       "An item of GUIObject \"tGUIStaticPanel\" begins with "},
      {"GUIObject \"tGUIStaticPanel\" {\r\n ID \"A\"\r\n}", 1, "token 1 is \"\"", "Invalid parameters list: \"\""},
      {"\r\nGUIObject \"tGUIStaticPanel\" {\r\n Param \"0 0 wide 1 T\"\r\n}", 3, "token 3 is \"wide\"", "Invalid parameters list: "},
      {"\xFF", 1, "UTF-16 text", "GUIObject expected in *.gui file"},  // "\xFF" stands for a UTF-16 layout
      {"guiobject \"tGUIStaticPanel\" { Param \"0 0 1 1 T\" }", 1, "\"guiobject\" (GUIObject and Param are written with this case)",
       "GUIObject expected in *.gui file"},
      {"GUIObject \"tGUIStaticPanel {\r\n Param \"0 0 1 1 T\"\r\n}", 2, "its closing quote is missing",
       "\"{\" expected in *.gui stream !"},
      // The gauge has its bar's shader made before it reads its maximum: it draws.
      {"GUIObject \"tGUIGauge\" {\r\n Param \"0 0 0.5 0.1 G 1e39\"\r\n}", 2, "is \"1e39\"", "MaximalValue should be greater then zero",
       tChildDraws::Something},
      {"GUIObject \"tGUI3DModel\" {\r\n Param \"0 0 0.5 0.5 meshes\\a.ase\"\r\n}", 2, "gives the size \"\"",
       "Only positive size meshes allowed"},
      {"GUIObject \"tGUI3DModel\" {\r\n Param \"0 0 0.5 0.5\" Param \"meshes\\a.ase abc\"\r\n}", 2, "gives the size \"abc\"",
       "Only positive size meshes allowed"},
      {"GUIObject \"tGUISpinBox\" {\r\n Param \"0 0 0.3 0.05 abc\"\r\n}", 2, "is \"abc\": it must be a number", "A spin box's text"},
      {"GUIObject \"tGUIWindow\" {\r\n Param \"0 0 -0.5 0.5 W\"\r\n}", 2, "not -0.5 and 0.5", "Invalid parameters list: "},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n Font \"DejaVu Sans Mono 10 20\" }", 2, "not \"Sans\"",
       "FONT \"DejaVu Sans Mono 10 20\": the width must be a whole number of 1 or more"},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n\r\n Font \"Arial\" }", 3, "not \"\"",
       "FONT \"Arial\": the width must be"},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n Font \"Arial 8 y\" }", 2, "not \"y\"", "FONT \"Arial 8 y\": the height must be"},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n Font \"Arial 0 16\" }", 2, "not \"0\"", "FONT \"Arial 0 16\": the width must be"},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n Font \"Arial 8 99999999999\" }", 2, "at most 2147483647",
       "FONT \"Arial 8 99999999999\": the height \"99999999999\" is too large"},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n ID \"Quit\r\n Font \"Arial 8 16\" }", 3,
       "found \"8\": the quote opened at line 2 runs on past its line (its closing quote is missing)",
       "{ expected at the beginning of ParamList"},
      {"\r\nGUIObject \"tProbeView\" {\r\n Param \"2000000 0 1 1 T\"\r\n}", 3, "at most 4194304 pixels either way",
       "Region value 2000000 is out of range"},
      {"\r\n\r\nGUIObject \"tLevel\" { }", 3, "", "TLEVEL isn't a tGUIAtom"},
      {"GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n" + Items + "}", 52,
       "at most 50 text items, and \"Item51\" is one more", "Text items list overflow: the tProbeView holds"},
      {"GUIObject \"tGUIPushButton\" { Param \"0.1 0.1 0.2 0.05\" ID \"Quit\"\r\n" + Commands + "}", 12,
       "at most 10 console commands, and \"Echo 11\" is one more",
       "Commands stack overflow: the tGUIPushButton of ID \"Quit\" binds", tChildDraws::Something},
  };
  for (size_t Row = 0; const tCase& C : Cases) {
    // The length 10 is needed because the text contains zero bytes: without it the string would
    // end after the G. The first two bytes are the UTF-16 byte order mark.
    const std::string Text = C.Text[0] == '\xFF' ? std::string("\xFF\xFEG\0U\0I\0O\0", 10) : C.Text;
    const tChildResult R = ExpectFatal([&] { Load(Text); }, C.Opening, Text, C.Draws, AtRow(Row++));
    // Both searches below start here, so a place or value printed before the fixed text doesn't
    // count. If the fixed text is absent this is npos, and both of them fail as well.
    const size_t Opening = R.Err.find(C.Opening);
    const std::string Place = "UI\\Test.gui, line " + std::to_string(C.Line);
    EXPECT_NE(R.Err.find(Place, Opening), std::string::npos) << Text << "\n" << R.Err;
    EXPECT_NE(R.Err.find(C.Value, Opening), std::string::npos) << Text << "\n" << R.Err;
  }
}

// A font of the font's own form loads: a quoted face of several words, the
// width and the height, then style letters.
TEST_F(GUILoader, AFontOfItsOwnFormLoads) {
  // Separate quotes keep the blanks inside the face name. Written as one text, as in the table
  // above, the face would end at "DejaVu" and "Sans" would be read as the width.
  tAtomsList* Atoms = Load("GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n Font { \"DejaVu Sans Mono\" \"10\" \"20\" \"I\" } }");
  ASSERT_EQ(Atoms->GetTotalItems(), 1);
  Atoms->DeallocateAllItems();
  DonePlain(Atoms);
}

// A token after the font's sizes that is no style letter is ignored by the
// font: the loader logs it, naming the layout and the line, and goes on.
TEST_F(GUILoader, AFontsIgnoredTokenIsLogged) {
  tAtomsList* Atoms = Load("GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\n Font \"Arial 8 16 I Q\" }");
  ASSERT_EQ(Atoms->GetTotalItems(), 1);
  Atoms->DeallocateAllItems();
  DonePlain(Atoms);
  size_t Ignored = 0;
  for (const std::string& Line : TestLogLines())
    if (Line.find("FONT \"Arial 8 16 I Q\": the token ") != std::string::npos) {
      ++Ignored;
      EXPECT_NE(Line.find("the token \"Q\" is ignored"), std::string::npos) << Line;
      EXPECT_NE(Line.find("UI\\Test.gui, line 2"), std::string::npos) << Line;
    }
  EXPECT_EQ(Ignored, 1u);  // "I" is a style
}

// What an object refuses while it is made, or given a key, names the
// layout's file and line through the call trail.
TEST_F(GUILoader, AnObjectsRefusalNamesTheLayoutsPlace) {
  // The number is refused while the object is being made, so the place is looked for in the
  // LoadObject entry of the call trail rather than in the message itself.
  const tChildResult Made = ExpectFatal([&] { Load("\r\nGUIObject \"tProbeView\" { Param \"1e30 0 1 1 T\" }"); },
                                        "Region value 1e30 is out of range", "", DrawsNothing);
  EXPECT_NE(Made.Err.find("tGUILoader.LoadObject(UI\\Test.gui, line 2)"), std::string::npos) << Made.Err;
  const tChildResult Key = ExpectFatal(
      [&] { Load("GUIObject \"tProbeView\" { Param \"0 0 1 1 T\"\r\nBindConsoleVariable \"a\"\r\nBindConsoleVariable \"b\" }"); },
      "Unable to rebind console variable: b", "", DrawsNothing);
  EXPECT_NE(Key.Err.find("tGUILoader.LoadObject(UI\\Test.gui, line 3)"), std::string::npos) << Key.Err;
}

TEST_F(GUILoader, ClassOfAnotherFamilyIsRefusedBeforeItIsMade) {
  const tChildResult R = ExpectFatal([&] { Load("GUIObject \"tNullCamera\" { }"); }, "TNULLCAMERA isn't a tGUIAtom", "",
                                     DrawsNothing);
  // The refusal names the class on the error stream. The name turning up in standard output is
  // taken as a sign that the object was made after all.
  EXPECT_EQ(R.Out.find("TNULLCAMERA"), std::string::npos) << R.Out;
}

}  // namespace
