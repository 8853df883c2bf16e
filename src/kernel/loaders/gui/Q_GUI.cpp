#include "Q_GUI.h"

#include <memory>

#include "Globals.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_Stream.h"
#include "Utils.h"

Q_DEFINE_CLASS_WITH(tGUILoader, tUserInterfaceLoader, [](tClassInfo& I) {
  I.FileExtension = [] { return std::string(".GUI"); };
  I.CanSave = [] { return false; };
})

tAtomsList* tGUILoader::LoadGUI(tIStream& Stream) {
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
    if (P->Token != "GUIObject") Logger->Fatal("GUIObject expected in *.gui file");
    tGUIAtom* Atom = LoadObject(*P);
    Logger->Guard(Atom, "Error loading GUIObject");
    List->Add(Atom);
    P->NextToken_SkipLines();
  }
  return List.release();
}

tGUIAtom* tGUILoader::LoadObject(tParser& P) {
  std::string ClassName, Params;
  tGUIAtom* Object = nullptr;
  P.NextToken_SkipLines();
  if (P.Token != "\"") Logger->Fatal("\" not found ...");
  P.GetString(ClassName);
  P.NextToken_SkipLines();
  if (P.Token != "{") Logger->Fatal("\"{\" expected in *.gui stream !");
  while (true) {
    P.NextToken_SkipLines();
    if (P.Token == "Param" && P.TokenType == TOKEN_STRING) {
      if (Object) Logger->Fatal("param between GUIObjects !");
      P.NextToken_SkipLines();
      if (P.Token != "\"") Logger->Fatal("<\"> expected after Param");
      std::string Text;
      P.GetString(Text);
      AddToString(Params, Text);
      continue;
    }
    if (!Object) Object = Linker->InstantiateAs<tGUIAtom>(ClassName, Params);
    if (P.Token == "GUIObject" && P.TokenType == TOKEN_STRING) {
      tGUIAtom* Child = LoadObject(P);
      Logger->Guard(Child, "Error loading GUI subObject");
      Object->AddChildAtom(Child);
    } else if (P.Token == "}") {
      return Object;
    } else {
      const std::string Key = UpCaseStr(P.Token);
      Object->AddParameter(Key, ReadParams(P));
    }
  }
}

std::string tGUILoader::ReadParams(tParser& P) {
  std::string Value;
  P.NextToken_SkipLines();
  if (P.Token == "\"") {
    P.GetString(Value);
  } else if (P.Token == "{") {
    for (P.NextToken_SkipLines(); P.Token != "}"; P.NextToken_SkipLines()) {
      if (P.Token != "\"") {
        Logger->Log("Last token: " + P.Token);
        Logger->Fatal("\" exepected in paramList !");
      }
      std::string Element;
      P.GetString(Element);
      Value += (Value.empty() ? "\"" : " \"") + Element + "\"";
    }
  } else {
    Logger->Fatal("{ expected at the beginning of ParamList");
  }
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
