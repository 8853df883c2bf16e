#include "P_XQML.h"

#include "Globals.h"
#include "O_OutputDevice.h"
#include "P_SimpleParser.h"
#include "Utils.h"

Q_DEFINE_CLASS(tXQMLTreeNode, tQObject)
Q_DEFINE_CLASS(tHeaderNode, tXQMLTreeNode)
Q_DEFINE_CLASS(tSectionNode, tXQMLTreeNode)
Q_DEFINE_CLASS(tParamNode, tXQMLTreeNode)
Q_DEFINE_CLASS(tResourceFileNode, tXQMLTreeNode)

// ---- Tree nodes ---------------------------------------------------------------

void tXQMLTreeNode::Init(const std::string& Param) {
  InitUntracked();
  Name = Param;
}

void tHeaderNode::Init(const std::string& RsrcType, const std::string& Vers) {
  tXQMLTreeNode::Init("ResourceHeader");
  ResourceType = RsrcType;
  Version = Vers;
}

void tHeaderNode::AcceptVisitor(tParametrizable* Visitor) {
  Visitor->AcceptParameter("RESOURCETYPE", UpCaseStr(ResourceType));
  Visitor->AcceptParameter("RESOURCEVERSION", Version);
}

void tSectionNode::Init(const std::string& SectName, const std::string& SectID) {
  tXQMLTreeNode::Init(SectName);
  SectionID = SectID;
}

void tSectionNode::Done() {
  for (tXQMLTreeNode*& Child : Children) DisposeObject(Child);
  Children = {};
  tXQMLTreeNode::Done();
}

void tSectionNode::AcceptVisitor(tParametrizable* Visitor) {
  const std::string Upper = UpCaseStr(Name);
  Visitor->BeginSection(Upper);
  for (tXQMLTreeNode* Child : Children) Child->AcceptVisitor(Visitor);
  Visitor->EndSection(Upper);
}

void tParamNode::Init(const std::string& ParName, const std::string& ParVal) {
  tXQMLTreeNode::Init(ParName);
  ParameterValue = ParVal;
}

void tParamNode::AcceptVisitor(tParametrizable* Visitor) { Visitor->AcceptParameter(UpCaseStr(Name), ParameterValue); }

void tResourceFileNode::Init(tHeaderNode* Head, tSectionNode* Cont) {
  tXQMLTreeNode::Init("ResourceFile");
  HeaderNode = Head;
  ResourceContainer = Cont;
}

void tResourceFileNode::Done() {
  DisposeObject(HeaderNode);
  DisposeObject(ResourceContainer);
  tXQMLTreeNode::Done();
}

void tResourceFileNode::AcceptVisitor(tParametrizable* Visitor) {
  HeaderNode->AcceptVisitor(Visitor);
  ResourceContainer->AcceptVisitor(Visitor);
}

// ---- The reader ---------------------------------------------------------------

void tFileXQMLTreeBuilder::Init(tParser* AP, tFStreamErrors _Errors) {
  tXQMLTreeBuilder::Init();
  P = AP;
  Errors = _Errors;
  ErrorCode = XQML_OK;
}

void tFileXQMLTreeBuilder::Abort(int32_t Code) {
  ErrorCode = Code;
  Aborted = true;
}

bool tFileXQMLTreeBuilder::SavePosition() {
  // One position more than the tokenizer holds would end the program there;
  // the reader stops first and reports the file as unreadable.
  if (Saved >= tParser::MaxSavedPositions) {
    Abort(XQML_TOO_DEEP);
    return false;
  }
  P->PushPosition();
  ++Saved;
  return true;
}

void tFileXQMLTreeBuilder::DropPosition() {
  P->PopPosition();
  --Saved;
}

void tFileXQMLTreeBuilder::BackToPosition() {
  P->RestorePosition();
  --Saved;
}

tResourceFileNode* tFileXQMLTreeBuilder::GetTree() {
  P->NextToken_SkipLines();
  if (P->TokenType == TOKEN_EOF) {
    ErrorCode = XQML_END_OF_INPUT;
    return nullptr;
  }
  if (P->Token.compare(0, 2, "!!") != 0) {
    ErrorCode = XQML_NO_HEADER;
    return nullptr;
  }
  // Characters 3 to 5 name the type, the rest is the version; a shorter
  // token gives what it has.
  tHeaderNode* Header = NewObject<tHeaderNode>(P->Token.substr(2, 3), P->Token.size() > 5 ? P->Token.substr(5) : "");
  tSectionNode* Section = ReadSection();
  if (!Section) {
    tQObject::DisposeObject(Header);
    return nullptr;
  }
  ErrorCode = XQML_OK;
  return NewObject<tResourceFileNode>(Header, Section);
}

tSectionNode* tFileXQMLTreeBuilder::ReadSection() {
  if (Aborted) return nullptr;
  const int32_t Start = P->GetPosition();
  const auto Known = FailedSections.find(Start);
  if (Known != FailedSections.end()) {
    ErrorCode = Known->second;
    return nullptr;
  }
  return ParseSection(Start);
}

tSectionNode* tFileXQMLTreeBuilder::ParseSection(int32_t Start) {
  P->NextToken_SkipLines();
  if (P->TokenType == TOKEN_EOF) {
    ErrorCode = XQML_END_OF_INPUT;
    return nullptr;
  }
  const std::string Name = P->Token;
  // The id must begin on the name's line: only blanks are skipped before "(".
  if (!SavePosition()) return nullptr;
  P->NextToken();
  std::string ID;
  if (P->Token == "(") {
    P->NextToken();
    if (P->Token != "\"") {
      ErrorCode = XQML_NO_OPENING_BRACE;
      DropPosition();
      return nullptr;
    }
    P->GetString(ID);
    P->NextToken();
    if (P->Token != ")") {
      if (Errors == FSTREAM_HALTONERRORS) Logger->Fatal("No ) at the end of section header");
      Abort(XQML_NO_CLOSING_PARENTHESIS);
      DropPosition();
      return nullptr;
    }
    DropPosition();
  } else {
    BackToPosition();
  }
  P->NextToken_SkipLines();
  if (P->Token != "{") {
    ErrorCode = XQML_NO_OPENING_BRACE;
    return nullptr;
  }
  tSectionNode* Section = NewObject<tSectionNode>(Name, ID);
  while (tXQMLTreeNode* Child = ReadItem()) Section->AddChild(Child);
  if (!Aborted) {
    P->NextToken_SkipLines();
    if (P->Token == "}") return Section;
    ErrorCode = XQML_NO_CLOSING_BRACE;
    FailedSections[Start] = ErrorCode;
  }
  tQObject::DisposeObject(Section);
  return nullptr;
}

tXQMLTreeNode* tFileXQMLTreeBuilder::ReadItem() {
  if (!SavePosition()) return nullptr;
  if (tSectionNode* Section = ReadSection()) {
    DropPosition();
    return Section;
  }
  BackToPosition();
  if (Aborted) return nullptr;
  SavePosition();  // cannot fail: the position just given back is free again
  if (tParamNode* Param = ReadParameter()) {
    DropPosition();
    return Param;
  }
  BackToPosition();
  return nullptr;
}

tParamNode* tFileXQMLTreeBuilder::ReadParameter() {
  P->NextToken_SkipLines();
  if (P->TokenType == TOKEN_EOF) {
    ErrorCode = XQML_END_OF_INPUT;
    return nullptr;
  }
  const std::string Name = P->Token;
  if (Name == "}") return nullptr;  // the end of the enclosing section's items
  std::string Value;
  P->GetStringToEnd(Value);
  return NewObject<tParamNode>(Name, Trim(Value));
}

tResourceFileNode* BuildXQMLTreeOf(tIStream& Stream) {
  tSimpleParser* Parser = Stream.GetParser();
  auto* Builder = new tFileXQMLTreeBuilder;
  Builder->Init(Parser);
  tResourceFileNode* Tree = Builder->GetTree();
  Logger->Guard(Tree, "Unable to parse XQML script !");
  DonePlain(Builder);
  DonePlain(Parser);
  return Tree;
}
