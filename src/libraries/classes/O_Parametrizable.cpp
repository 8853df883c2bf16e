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
  // The carriage returns split the lines of the fatal message box.
  Logger->Fatal(CutStr("Unknown token:\rParamName: \"" + Token + "\"\rParamValue: \"" + Value + "\""));
}

void tParametrizableLoader::Load(tIStream& Stream, tResource* Resource) {
  tProcScope Trail("tParametrizableLoader.Load(" + Resource->GetFileName() + ")");
  auto* XQML = dynamic_cast<tXQMLStream*>(&Stream);
  Logger->Guard(XQML, "Stream can't read XQML scripts: ", Resource->GetFileName());
  Resource->BeginLoad();
  LoadParametrizable(*XQML, Resource);
  Resource->EndLoad();
}

void tParametrizableLoader::LoadParametrizable(tXQMLStream& Stream, tParametrizable* Parametrizable) {
  tXQMLTreeNode* Tree = Stream.BuildXQMLTree();
  Tree->AcceptVisitor(Parametrizable);
  tQObject::DisposeObject(Tree);
}
