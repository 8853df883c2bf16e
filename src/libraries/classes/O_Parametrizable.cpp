#include "O_Parametrizable.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "O_Resource.h"
#include "O_XQMLTree.h"
#include "Utils.h"

Q_DEFINE_CLASS(tParametrizable, tQObject)
// A loader that does not name an extension reads none.
Q_DEFINE_CLASS_WITH(tLoader, tQObject, [](tClassInfo& I) { I.CanSave = [] { return false; }; })
Q_DEFINE_CLASS(tParametrizableLoader, tLoader)

void tParametrizable::UnknownToken(const std::string& Token, const std::string& Value) {
  // Line ends split the message into lines, in the fatal message box as on a terminal and in the log.
  std::string Message = CutStr("Unknown token:\nParamName: \"" + Token + "\"\nParamValue: \"" + Value + "\"");
  // A tab is no blank to the tokenizer: it becomes part of the name it indents.
  if (!Token.empty() && Token[0] == '\t') Message += "\n(a tab: lines are indented with blanks)";
  const std::string Place = ItemPlace();
  if (!Place.empty()) Message += "\nFile: " + Place;
  Logger->Fatal(Message);
}

std::string tParametrizable::ItemPlace() {
  std::string Place;
  if (auto* Resource = dynamic_cast<tResource*>(this)) Place = Resource->GetWrittenName();
  if (ItemLine > 0) Place += (Place.empty() ? "line " : ", line ") + Int2Str(ItemLine);
  return Place;
}

void tParametrizableLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tParametrizableLoader.Load(" + Resource->GetFileName() + ")");
  auto* XQML = dynamic_cast<tXQMLStream*>(&Stream);
  Logger->Guard(XQML, "Stream can't read XQML scripts: ", Resource->GetWrittenName());
  if (Stream.GetSize() <= 0)
    Logger->Fatal("Invalid input stream for parser ! " + Resource->GetWrittenName() +
                  " is empty: it must begin with its header (as !!QSS1.1 in a shader, !!QHM1.0 in a height map)");
  // Read as 8-bit text, UTF-16 would be refused for its first raw bytes.
  if (IsUTF16Text(Stream.MapStream(), Stream.GetSize()))
    Logger->Fatal(Resource->GetWrittenName() + " is UTF-16 text: save it as ASCII or UTF-8" + ReadingPlace());
  Resource->BeginLoad();
  LoadParametrizable(*XQML, Resource);
  Resource->EndLoad();
}

void tParametrizableLoader::LoadParametrizable(tXQMLStream& Stream, tParametrizable* Parametrizable) {
  tXQMLTreeNode* Tree = Stream.BuildXQMLTree();
  Tree->AcceptVisitor(Parametrizable);
  tQObject::DisposeObject(Tree);
}
