#include "Q_GUI.h"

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
  tAtomsList* List = NewAtomsList();
  // The tokenizer refuses an empty text; an empty layout describes nothing.
  if (Stream.GetSize() == 0) return List;
  tParser* P = Stream.GetParser();
  Logger->Log("loading gui from stream ...");
  P->NextToken_SkipLines();
  Logger->Log("p.token = " + P->Token);
  while (P->TokenType != TOKEN_EOF) {
    if (P->Token != "GUIObject") Refuse(*P, "GUIObject expected in *.gui file");
    tGUIAtom* Atom = LoadObject(*P, 1);
    Logger->Guard(Atom, "Error loading GUIObject");
    List->Add(Atom);
    P->NextToken_SkipLines();
  }
  DonePlain(P);
  return List;
}

std::string tGUILoader::Place(const tParser& P) const {
  return FileName + ", line " + Int2Str(P.LineBefore(P.GetPosition()));
}

void tGUILoader::Refuse(const tParser& P, const std::string& Message) const {
  Logger->Fatal(Message + " (" + Place(P) + ")");
}

tGUIAtom* tGUILoader::LoadObject(tParser& P, int32_t Depth) {
  // Refused before the object is read, so no nesting deeper than the tree's
  // operations can follow is ever built (nor recursed into here).
  if (Depth > MaxNesting) Refuse(P, "GUIObject nested " + Int2Str(Depth) + " deep, more than " + Int2Str(MaxNesting));
  std::string ClassName, Params;
  tGUIAtom* Object = nullptr;
  P.NextToken_SkipLines();
  if (P.Token != "\"") Refuse(P, "\" not found ...");
  P.GetString(ClassName);
  tQClass Class;
  if (Linker->FindClass(ClassName, Class) && Class.StaticClass->IsA(&tGUIDesktop::ClassInfo()))
    Refuse(P, "A layout cannot make a desktop (" + ClassName + "): the window manager makes the one desktop");
  P.NextToken_SkipLines();
  if (P.Token != "{") Refuse(P, "\"{\" expected in *.gui stream !");
  while (true) {
    P.NextToken_SkipLines();
    if (P.Token == "Param" && P.TokenType == TOKEN_STRING) {
      if (Object) Refuse(P, "param between GUIObjects !");
      P.NextToken_SkipLines();
      if (P.Token != "\"") Refuse(P, "<\"> expected after Param");
      std::string Text;
      P.GetString(Text);
      AddToString(Params, Text);
      continue;
    }
    if (!Object) {
      // What the object refuses of its parameters names the layout's place through the call trail.
      tProcScope Trail("tGUILoader.LoadObject(" + Place(P) + ")");
      Object = Linker->InstantiateAs<tGUIAtom>(ClassName, Params);
    }
    if (P.Token == "GUIObject" && P.TokenType == TOKEN_STRING) {
      tGUIAtom* Child = LoadObject(P, Depth + 1);
      Logger->Guard(Child, "Error loading GUI subObject");
      Object->AddChildAtom(Child);
    } else if (P.Token == "}") {
      return Object;
    } else {
      const std::string Key = UpCaseStr(P.Token);
      const std::string Value = ReadParams(P);
      tProcScope Trail("tGUILoader.LoadObject(" + Place(P) + ")");
      Object->AddParameter(Key, Value);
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
        Refuse(P, "\" exepected in paramList !");
      }
      std::string Element;
      P.GetString(Element);
      Value += (Value.empty() ? "\"" : " \"") + Element + "\"";
    }
  } else {
    Refuse(P, "{ expected at the beginning of ParamList");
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
