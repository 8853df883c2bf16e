/*
 * Parses XQML text into a tree of a header, sections and parameters, and replays such a tree to a
 * visitor in the order of the text. BuildXQMLTreeOf drives the reader: GetTree takes the header,
 * ParseSection a section, and ReadItem tries what stands inside it first as a section, then, from
 * the same position, as a parameter. Failed tries are therefore normal; the one that got furthest
 * is remembered and worded by FailureText if no tree results. Positions saved in the tokenizer
 * must be dropped or restored in pairs, which Saved counts. The root node owns the tree, and
 * disposing it disposes the rest.
 */
#include "P_XQML.h"

#include <malloc.h>

#include <cstring>

#include "Globals.h"
#include "O_OutputDevice.h"
#include "Utils.h"

Q_DEFINE_CLASS(tHeaderNode, tXQMLTreeNode)
Q_DEFINE_CLASS(tSectionNode, tXQMLTreeNode)
Q_DEFINE_CLASS(tResourceFileNode, tXQMLTreeNode)

// ---- Tree nodes ---------------------------------------------------------------

void tHeaderNode::Init(const std::string& RsrcType, const std::string& Vers) {
  tXQMLTreeNode::Init("ResourceHeader");
  ResourceType = RsrcType;
  Version = Vers;
}

void tHeaderNode::AcceptVisitor(tParametrizable* Visitor) {
  // Set before the calls so that a visitor refusing a value can name the line it came from.
  Visitor->ItemLine = Line;
  Visitor->AcceptParameter("RESOURCETYPE", UpCaseStr(ResourceType));
  Visitor->AcceptParameter("RESOURCEVERSION", Version);
}

void tSectionNode::Init(const std::string& SectName, const std::string& SectID) {
  tXQMLTreeNode::Init(SectName);
  SectionID = SectID;
}

namespace {

// A section packs its items into one string instead of making an object for each parameter. A
// parameter is 'P', the four bytes of its line, then name and value, each after a length byte:
// HSCALE with value 2 takes 1 + 4 + 7 + 2 = 14 bytes. A subsection is 'S' and the bytes of its
// pointer.
constexpr char ParameterItem = 'P';
constexpr char SectionItem = 'S';

void AppendCounted(std::string& Items, const std::string& S) {
  // The length is stored in one byte, so MaxStrLength must not exceed 255. The reader refuses
  // longer texts beforehand; for other callers the text is cut here.
  const size_t Length = S.size() < MaxStrLength ? S.size() : MaxStrLength;
  Items += static_cast<char>(Length);
  Items.append(S, 0, Length);
}

}  // namespace

void tSectionNode::AddParameter(const std::string& ParName, const std::string& ParVal, int32_t Line) {
  Items += ParameterItem;
  Items.append(reinterpret_cast<const char*>(&Line), sizeof Line);
  AppendCounted(Items, ParName);
  AppendCounted(Items, ParVal);
}

void tSectionNode::AddSection(tSectionNode* Section) {
  // From here on this section owns Section: Done finds it through the stored pointer and disposes
  // it.
  Items += SectionItem;
  Items.append(reinterpret_cast<const char*>(&Section), sizeof Section);
}

// Walks the packed items in the order they were added. The views handed to OnParameter point into
// Items, so a callback must not add items to this section, and must copy a text it wants to keep.
template <class tOnParameter, class tOnSection>
void tSectionNode::ForEachItem(tOnParameter OnParameter, tOnSection OnSection) const {
  size_t At = 0;
  auto Counted = [&] {
    // Without the unsigned cast a length above 127 could turn negative and then into a huge size.
    const size_t Length = static_cast<uint8_t>(Items[At]);
    const std::string_view S(Items.data() + At + 1, Length);
    At += 1 + Length;
    return S;
  };
  while (At < Items.size()) {
    if (Items[At++] == ParameterItem) {
      int32_t Line;
      // Copied out because packed values stand at any offset, aligned or not.
      std::memcpy(&Line, Items.data() + At, sizeof Line);
      At += sizeof Line;
      // Taken in a statement of its own: the order in which arguments are evaluated is not fixed,
      // and two Counted calls in one list could swap name and value.
      const std::string_view ParName = Counted();
      OnParameter(ParName, Counted(), Line);
    } else {
      tSectionNode* Section;
      std::memcpy(&Section, Items.data() + At, sizeof Section);
      At += sizeof Section;
      OnSection(Section);
    }
  }
}

void tSectionNode::Done() {
  // Must run before Items is emptied, as the pointers to the subsections are held there.
  ForEachItem([](std::string_view, std::string_view, int32_t) {}, [](tSectionNode* Section) { DisposeObject(Section); });
  Items = {};
  tXQMLTreeNode::Done();
}

void tSectionNode::AcceptVisitor(tParametrizable* Visitor) {
  const std::string Upper = UpCaseStr(Name);
  Visitor->ItemLine = Line;
  Visitor->BeginSection(Upper);
  ForEachItem(
      [Visitor](std::string_view ParName, std::string_view ParVal, int32_t ParLine) {
        Visitor->ItemLine = ParLine;
        Visitor->AcceptParameter(UpCaseStr(ParName), std::string(ParVal));
      },
      [Visitor](tSectionNode* Section) { Section->AcceptVisitor(Visitor); });
  // The items have moved ItemLine on, so the end of the section is reported at the line of its
  // name again.
  Visitor->ItemLine = Line;
  Visitor->EndSection(Upper);
}

void tResourceFileNode::Init(tHeaderNode* Head, tSectionNode* Cont) {
  tXQMLTreeNode::Init("ResourceFile");
  HeaderNode = Head;
  ResourceContainer = Cont;
}

void tResourceFileNode::Done() {
  DisposeObject(HeaderNode);
  DisposeObject(ResourceContainer);
  tXQMLTreeNode::Done();
  // A large tree is a great many small blocks, which the allocator keeps in
  // its free lists for later; the memory goes back to the system at once.
  // Small trees (a shader, a layout) are left to the allocator: trimming
  // walks the whole heap.
  constexpr int32_t LargeTreeTextBytes = 4 * 1024 * 1024;
  if (TextBytes >= LargeTreeTextBytes) malloc_trim(0);
}

void tResourceFileNode::AcceptVisitor(tParametrizable* Visitor) {
  // The header goes first, so a visitor can refuse a wrong resource type before it gets any
  // parameter.
  HeaderNode->AcceptVisitor(Visitor);
  ResourceContainer->AcceptVisitor(Visitor);
}

// ---- The reader ---------------------------------------------------------------

void tFileXQMLTreeBuilder::Init(tParser* AP, tFStreamErrors NewErrors, const std::string& Name) {
  tXQMLTreeBuilder::Init();
  P = AP;
  Errors = NewErrors;
  ErrorCode = XQML_OK;
  SourceName = Name;
}

// Ends the whole reading, unlike Fail: once Aborted is set, ReadSection returns at once and
// ReadItem no longer retries the text as a parameter.
void tFileXQMLTreeBuilder::Abort(int32_t Code) {
  ErrorCode = Code;
  Aborted = true;
}

void tFileXQMLTreeBuilder::Fail(int32_t Code, tExpected Expected, const std::string& Section, int32_t OpenedAt) {
  ErrorCode = Code;
  const int32_t At = P->GetPosition();
  // Of several failed tries the one furthest into the text explains most, and of two at the same
  // position the later one. ErrorCode has changed by then in either case.
  if (At < FailedAt) return;
  FailedAt = At;
  FailedExpected = Expected;
  FailedSection = Section;
  FailedOpenedAt = OpenedAt;
  FailedToken = P->Token;
  FailedTokenType = P->TokenType;
}

void tFileXQMLTreeBuilder::RefuseLong(size_t Length, const std::string& What, int32_t Position) {
  LongWhat = What;
  LongLength = Length;
  // The position is kept instead of the line, which FailureText counts when a message is really
  // needed.
  LongAt = Position;
  Abort(XQML_TOO_LONG);
}

std::string tFileXQMLTreeBuilder::FailureText() const {
  if (ErrorCode == XQML_TOO_LONG)
    return SourceName + ", line " + Int2Str(P->LineBefore(LongAt)) + ": " + LongWhat + " is " +
           Int2Str(static_cast<int32_t>(LongLength)) + " characters long, longer than the " +
           Int2Str(static_cast<int32_t>(MaxStrLength)) + " a name or value holds";
  const std::string& S = FailedSection;
  std::string Expected;
  switch (FailedExpected) {
    case EXPECTED_HEADER:
      Expected = "the header (\"!!\", the resource type and its version: !!QSS1.1 in a shader, !!QHM1.0 in a height map)";
      break;
    case EXPECTED_SECTION_NAME: Expected = "a section's name"; break;
    case EXPECTED_ITEM: Expected = "a parameter, a section or } closing section " + S; break;
    case EXPECTED_QUOTE: Expected = "\" after ( in the header of section " + S; break;
    case EXPECTED_PARENTHESIS: Expected = ") after the id of section " + S; break;
    case EXPECTED_OPENING_BRACE: Expected = "{ after the name of section " + S; break;
    case EXPECTED_CLOSING_BRACE:
      Expected = "} closing section " + S + " (opened on line " + Int2Str(P->LineBefore(FailedOpenedAt)) + ")";
      break;
    case EXPECTED_LESS_NESTING: Expected = "sections nested less deep"; break;
  }
  std::string Found = "\"" + FailedToken + "\"";
  int32_t Line = P->LineBefore(FailedAt);
  if (FailedTokenType == TOKEN_EOF) {
    Found = "the end of the file";
    Line = P->LineBefore(FailedAt - 1);  // the end marker follows the last line's end
  } else if (FailedTokenType == TOKEN_EOLN) {
    Found = "the end of the line";
  } else if (!FailedToken.empty() && FailedToken[0] == '\t') {
    Found = "a tab (lines are indented with blanks)";
  }
  // A closing brace swallowed by a value shows up much later, as a section that never closes, so
  // the message points back to the first line where that happened.
  if (FailedExpected == EXPECTED_CLOSING_BRACE && OneLineSectionLine)
    Found += ": line " + Int2Str(OneLineSectionLine) +
             " holds a section on one line, whose } is read as part of a value (a } stands on a line of its own)";
  return SourceName + ", line " + Int2Str(Line) + ": expected " + Expected + ", found " + Found;
}

bool tFileXQMLTreeBuilder::SavePosition() {
  // One position more than the tokenizer holds would end the program there;
  // the reader stops first and reports the file as unreadable.
  if (Saved >= tParser::MaxSavedPositions) {
    // Fail records the place for the message, Abort then stops the retries.
    Fail(XQML_TOO_DEEP, EXPECTED_LESS_NESTING);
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
    Fail(XQML_END_OF_INPUT, EXPECTED_HEADER);
    return nullptr;
  }
  // No delimiter stands in !!QSS1.1, so it arrives as one word: type QSS, version 1.1. A token
  // shorter than two characters simply compares unequal.
  if (P->Token.compare(0, 2, "!!") != 0) {
    Fail(XQML_NO_HEADER, EXPECTED_HEADER);
    return nullptr;
  }
  // Characters 3 to 5 name the type, the rest is the version; a shorter
  // token gives what it has.
  const std::string Version = P->Token.size() > 5 ? P->Token.substr(5) : "";
  if (Version.size() > MaxStrLength) {
    RefuseLong(Version.size(), "the header's version", P->GetPosition());
    return nullptr;
  }
  tHeaderNode* Header = NewObject<tHeaderNode>(P->Token.substr(2, 3), Version);
  Header->Line = P->LineBefore(P->GetPosition());
  tSectionNode* Section = ReadSection();
  if (!Section) {
    // No tree has taken the header over yet, so it is disposed here.
    tQObject::DisposeObject(Header);
    return nullptr;
  }
  // Clears the codes left by failed tries, which even a correct text produces: a parameter is
  // tried as a section first.
  ErrorCode = XQML_OK;
  tResourceFileNode* Tree = NewObject<tResourceFileNode>(Header, Section);
  Tree->TextBytes = P->GetPosition();
  return Tree;
}

tSectionNode* tFileXQMLTreeBuilder::ReadSection() {
  if (Aborted) return nullptr;
  const int32_t Start = P->GetPosition();
  // A section that was never closed is met again when the sections around it reread its text as
  // parameters. Its failure is looked up, since reading it anew at every level would multiply the
  // work with the nesting.
  const auto Known = FailedSections.find(Start);
  if (Known != FailedSections.end()) {
    ErrorCode = Known->second;
    return nullptr;
  }
  return ParseSection(Start);
}

// Reads name, optional id and items up to the closing brace. A parameter such as HSCALE 2.5 comes
// through here too: 2.5 is neither an opening parenthesis nor a brace, so the try fails and
// ReadItem rereads the line as a parameter.
tSectionNode* tFileXQMLTreeBuilder::ParseSection(int32_t Start) {
  P->NextToken_SkipLines();
  if (P->TokenType == TOKEN_EOF) {
    Fail(XQML_END_OF_INPUT, EXPECTED_SECTION_NAME);
    return nullptr;
  }
  const std::string Name = P->Token;
  if (Name.size() > MaxStrLength) {
    RefuseLong(Name.size(), "a section's name", P->GetPosition());
    return nullptr;
  }
  const int32_t NameAt = P->GetPosition();
  // The id must begin on the name's line: only blanks are skipped before "(".
  if (!SavePosition()) return nullptr;
  P->NextToken();
  std::string ID;
  if (P->Token == "(") {
    P->NextToken();
    if (P->Token != "\"") {
      // Not an abort, because a parameter's value may begin with a parenthesis.
      Fail(XQML_NO_OPENING_BRACE, EXPECTED_QUOTE, Name);
      DropPosition();
      return nullptr;
    }
    P->GetString(ID);
    if (ID.size() > MaxStrLength) {
      RefuseLong(ID.size(), "the id of section " + Name, P->GetPosition());
      DropPosition();
      return nullptr;
    }
    P->NextToken();
    if (P->Token != ")") {
      Fail(XQML_NO_CLOSING_PARENTHESIS, EXPECTED_PARENTHESIS, Name);
      if (Errors == FSTREAM_HALTONERRORS) Logger->Fatal("No ) at the end of section header in " + FailureText());
      // After a parenthesis and a quoted id the text is taken for a section header, so it is not
      // retried as a parameter.
      Abort(XQML_NO_CLOSING_PARENTHESIS);
      DropPosition();
      return nullptr;
    }
    DropPosition();
  } else {
    // What followed the name was not an id; it is read again, this time across line ends, as the
    // brace may stand on a later line.
    BackToPosition();
  }
  P->NextToken_SkipLines();
  if (P->Token != "{") {
    Fail(XQML_NO_OPENING_BRACE, EXPECTED_OPENING_BRACE, Name);
    return nullptr;
  }
  const int32_t OpenedAt = P->GetPosition();
  tSectionNode* Section = NewObject<tSectionNode>(Name, ID);
  Section->Line = P->LineBefore(NameAt);
  // ItemStarts is one stack shared by the sections being read; the entries from FirstItem on
  // belong to this one, and each way out below cuts it back to there.
  const size_t FirstItem = ItemStarts.size();
  for (;;) {
    // From this position the items are known to run to the end of the text without a closing
    // brace. Jumping there loses nothing, as this section will fail and be disposed.
    const auto ToEnd = ItemsRunToEnd.find(P->GetPosition());
    if (ToEnd != ItemsRunToEnd.end()) {
      P->SetPosition(ToEnd->second);
      break;
    }
    ItemStarts.push_back(P->GetPosition());
    if (!ReadItem(Section)) break;
  }
  if (!Aborted) {
    // The items end where the last one began: before "}" or the end of the text.
    const int32_t ItemsEnd = P->GetPosition();
    P->NextToken_SkipLines();
    if (P->Token == "}") {
      ItemStarts.resize(FirstItem);
      Section->Close();
      return Section;
    }
    Fail(XQML_NO_CLOSING_BRACE, EXPECTED_CLOSING_BRACE, Name, OpenedAt);
    FailedSections[Start] = ErrorCode;
    // How items read does not depend on the section around them, so an enclosing section that
    // reaches one of these starts will end at the same place.
    for (size_t I = FirstItem; I < ItemStarts.size(); ++I) ItemsRunToEnd[ItemStarts[I]] = ItemsEnd;
  }
  ItemStarts.resize(FirstItem);
  // Takes along the subsections already added.
  tQObject::DisposeObject(Section);
  return nullptr;
}

bool tFileXQMLTreeBuilder::ReadItem(tSectionNode* Into) {
  if (!SavePosition()) return false;
  if (tSectionNode* Section = ReadSection()) {
    DropPosition();
    Into->AddSection(Section);
    return true;
  }
  BackToPosition();
  if (Aborted) return false;
  SavePosition();  // cannot fail: the position just given back is free again
  if (ReadParameter(Into)) {
    DropPosition();
    return true;
  }
  // Gives back the closing brace or the end of the text, which ParseSection then reads itself to
  // tell the two apart.
  BackToPosition();
  return false;
}

bool tFileXQMLTreeBuilder::ReadParameter(tSectionNode* Into) {
  P->NextToken_SkipLines();
  if (P->TokenType == TOKEN_EOF) {
    Fail(XQML_END_OF_INPUT, EXPECTED_ITEM, Into->Name);
    return false;
  }
  // No Fail here: this is how the items of a well-formed section end.
  if (P->Token == "}") return false;  // the end of the enclosing section's items
  const std::string Name = P->Token;
  const int32_t At = P->GetPosition();
  std::string Value;
  P->GetStringToEnd(Value);
  const std::string Trimmed(TrimUncut(Value));
  if (Name.size() > MaxStrLength) {
    RefuseLong(Name.size(), "the name of a parameter of section " + Into->Name, At);
    return false;
  }
  if (Trimmed.size() > MaxStrLength) {
    RefuseLong(Trimmed.size(), "the value of " + Name + " in section " + Into->Name, At);
    return false;
  }
  // In A { B 1 } the parameter B gets the value "1 }" and section A stays open. This is not
  // refused here, just noted for FailureText.
  const bool EndsInBrace = Trimmed == "}" || Trimmed.ends_with(" }") || Trimmed.ends_with("\t}");
  if (EndsInBrace && !OneLineSectionLine) OneLineSectionLine = P->LineBefore(At);
  Into->AddParameter(Name, Trimmed, P->LineBefore(At));
  return true;
}

tResourceFileNode* BuildXQMLTreeOf(tIStream& Stream, const std::string& Name) {
  tParser* Parser = Stream.GetParser();
  auto* Builder = new tFileXQMLTreeBuilder;
  Builder->Init(Parser, FSTREAM_HALTONERRORS, Name);
  tResourceFileNode* Tree = Builder->GetTree();
  // FailureText counts lines in the parser's buffer, so it must be called while the parser still
  // exists.
  if (!Tree) Logger->Fatal("Unable to parse XQML script ! " + Builder->FailureText());
  DonePlain(Builder);
  // The nodes hold copies of their texts, so the tree, which now belongs to the caller, outlives
  // the parser.
  DonePlain(Parser);
  return Tree;
}
