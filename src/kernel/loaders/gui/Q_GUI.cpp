#include "Q_GUI.h"

#include <memory>

#include "Globals.h"
#include "I_Desktop.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tGUILoader, tUserInterfaceLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".GUI"); };
  I.CanSave = [] { return false; };
})

tAtomsList* tGUILoader::LoadGUI(tIStream& Stream, const std::string& Name) {
  FileName = Name;
  OpenQuoteLine = 0;
  // The list (with the atoms read so far) and the tokenizer are held so that a
  // fatal path that unwinds, as the fuzz target's does, frees them.
  const auto FreeList = [](tAtomsList* L) {
    L->DeallocateAllItems();
    DonePlain(L);
  };
  std::unique_ptr<tAtomsList, decltype(FreeList)> List(NewAtomsList(), FreeList);
  // The tokenizer refuses an empty text; an empty layout describes nothing.
  if (Stream.GetSize() == 0) return List.release();
  const std::unique_ptr<tParser, void (*)(tParser*)> P(Stream.GetParser(), [](tParser* Q) { DonePlain(Q); });
  Logger->Log("loading gui from stream ...");
  P->NextToken_SkipLines();
  Logger->Log("p.token = " + P->Token);
  while (P->TokenType != TOKEN_EOF) {
    if (P->Token != "GUIObject") Refuse(*P, "GUIObject expected in *.gui file, found " + Found(P->Token));
    tGUIAtom* Atom = LoadObject(*P, 1);
    Logger->Guard(Atom, "Error loading GUIObject");
    List->Add(Atom);
    P->NextToken_SkipLines();
  }
  return List.release();
}

std::string tGUILoader::Found(const std::string& Token) {
  // A byte-order mark of UTF-16: every other byte of the text is 0.
  if (Token.rfind("\xFF\xFE", 0) == 0 || Token.rfind("\xFE\xFF", 0) == 0)
    return "UTF-16 text: a layout is 8-bit text (ASCII or UTF-8)";
  if (!Token.empty() && Token[0] == '\t') return "a tab: lines are indented with blanks";
  if (UpCaseStr(Token) == "GUIOBJECT" || UpCaseStr(Token) == "PARAM")
    return "\"" + Token + "\" (GUIObject and Param are written with this case)";
  return "\"" + Token + "\"";
}

std::string tGUILoader::Place(const tParser& P) const {
  return FileName + ", line " + Int2Str(P.LineBefore(P.GetPosition()));
}

void tGUILoader::Refuse(const tParser& P, const std::string& Message) const {
  Logger->Fatal(Message + " (" + Place(P) + ")");
}

void tGUILoader::RefuseLong(const tParser& P, size_t Length, const std::string& What) const {
  Refuse(P, What + " is " + Int2Str(static_cast<int32_t>(Length)) + " characters long, longer than the " +
                Int2Str(static_cast<int32_t>(MaxStrLength)) + " an object reads");
}

tGUIAtom* tGUILoader::LoadObject(tParser& P, int32_t Depth) {
  // Refused before the object is read, so no nesting deeper than the tree's
  // operations can follow is ever built (nor recursed into here).
  if (Depth > MaxNesting) Refuse(P, "GUIObject nested " + Int2Str(Depth) + " deep, more than " + Int2Str(MaxNesting));
  std::string ClassName, Params;
  tGUIAtom* Object = nullptr;
  P.NextToken_SkipLines();
  // The object is made where its Param texts are, or its name when it has none.
  int32_t MadeAt = P.LineBefore(P.GetPosition());
  bool ParamRead = false;
  if (P.Token != "\"") Refuse(P, "\" not found ...");
  P.GetString(ClassName);
  if (ClassName.size() > MaxStrLength) RefuseLong(P, ClassName.size(), "The class name of a GUIObject");
  tQClass Class;
  if (Linker->FindClass(ClassName, Class) && Class.StaticClass->IsA(&tGUIDesktop::ClassInfo()))
    Refuse(P, "A layout cannot make a desktop (" + ClassName + "): the window manager makes the one desktop");
  P.NextToken_SkipLines();
  // A class name without its closing quote runs on to the next quote.
  if (P.Token != "{" && ClassName.find_first_of("{\r") != std::string::npos)
    Refuse(P, "\"{\" expected in *.gui stream ! The class name of a GUIObject runs on past its line (\"" +
                  ClassName.substr(0, ClassName.find('\r')) + "\"): its closing quote is missing");
  if (P.Token != "{")
    Refuse(P, "\"{\" expected in *.gui stream ! After GUIObject \"" + ClassName + "\" found " + Found(P.Token));
  while (true) {
    P.NextToken_SkipLines();
    // A tab is no blank to the tokenizer: "<tab>Param" would be a key of its own.
    if (!P.Token.empty() && P.Token[0] == '\t')
      Refuse(P, "An item of GUIObject \"" + ClassName + "\" begins with " + Found(P.Token));
    if (P.Token == "Param" && P.TokenType == TOKEN_STRING) {
      if (Object) Refuse(P, "param between GUIObjects !");
      P.NextToken_SkipLines();
      if (P.Token != "\"") Refuse(P, "<\"> expected after Param");
      if (!ParamRead) MadeAt = P.LineBefore(P.GetPosition());
      ParamRead = true;
      std::string Text;
      P.GetString(Text);
      if (Text.size() > MaxStrLength) RefuseLong(P, Text.size(), "A Param of GUIObject \"" + ClassName + "\"");
      AddToString(Params, Text);
      if (Params.size() > MaxStrLength)
        RefuseLong(P, Params.size(), "The joined text of the Params of GUIObject \"" + ClassName + "\"");
      continue;
    }
    if (!Object) {
      // What the object refuses of its parameters names the layout's place.
      tProcScope Trail("tGUILoader.LoadObject(" + Place(P) + ")");
      const tReadingPlace Here([&](bool) { return " in " + FileName + ", line " + Int2Str(MadeAt); });
      Object = Linker->InstantiateAs<tGUIAtom>(ClassName, Params);
    }
    if (P.Token == "GUIObject" && P.TokenType == TOKEN_STRING) {
      tGUIAtom* Child = LoadObject(P, Depth + 1);
      Logger->Guard(Child, "Error loading GUI subObject");
      Object->AddChildAtom(Child);
    } else if (P.Token == "}") {
      return Object;
    } else {
      if (P.Token.size() > MaxStrLength) RefuseLong(P, P.Token.size(), "A key of GUIObject \"" + ClassName + "\"");
      const std::string Key = UpCaseStr(P.Token);
      const std::string Value = ReadParams(P);
      if (Value.size() > MaxStrLength)
        RefuseLong(P, Value.size(), "The value of " + Key + " of GUIObject \"" + ClassName + "\"");
      tProcScope Trail("tGUILoader.LoadObject(" + Place(P) + ")");
      const tReadingPlace Here([&](bool) { return " in " + Place(P); });
      Object->AddParameter(Key, Value);
    }
  }
}

std::string tGUILoader::ReadParams(tParser& P) {
  std::string Value;
  P.NextToken_SkipLines();
  if (P.Token == "\"") {
    const int32_t Opened = P.LineBefore(P.GetPosition());
    P.GetString(Value);
    if (Value.find_first_of("\r\n") != std::string::npos) OpenQuoteLine = Opened;
  } else if (P.Token == "{") {
    for (P.NextToken_SkipLines(); P.Token != "}"; P.NextToken_SkipLines()) {
      if (P.Token != "\"") {
        Logger->Log("Last token: " + P.Token);
        Refuse(P, "\" exepected in paramList !");
      }
      std::string Element;
      P.GetString(Element);
      Value += (Value.empty() ? "\"" : " \"") + Element + "\"";
    }
  } else {
    const std::string OpenQuote = OpenQuoteLine ? ": the quote opened at line " + Int2Str(OpenQuoteLine) +
                                                      " runs on past its line (its closing quote is missing)"
                                                : std::string();
    Refuse(P, "{ expected at the beginning of ParamList, found " + Found(P.Token) + OpenQuote);
  }
  // Measured whole: the value's tokens hold at most MaxStrLength characters.
  if (Value.size() > MaxStrLength) return Value;
  if (GetToken(Value, 2).empty()) Value = GetToken(Value, 1);
  return Trim(Value);
}

void tGUILoader::AddToString(std::string& Dest, const std::string& StringToAdd) {
  if (Dest.empty()) {
    Dest = StringToAdd;
  } else {
    Dest += " \"" + StringToAdd + "\"";
  }
}
