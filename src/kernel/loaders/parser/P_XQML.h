// The XQML reader and its tree. An XQML file is a header token "!!" + three
// characters of resource type + version, then one section: a name, an
// optional ("id") on the name's line, "{", parameters (a name and the rest of
// its line) and nested sections, "}". tFileXQMLTreeBuilder reads the tokens
// of a tParser into a tree of nodes, which implement the class library's
// tXQMLTreeNode; the root belongs to the caller, who disposes it as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "O_Object.h"
#include "O_Parametrizable.h"
#include "O_Parser.h"
#include "O_Stream.h"
#include "O_XQMLTree.h"

class tHeaderNode : public tXQMLTreeNode {
  Q_CLASS(tHeaderNode, tXQMLTreeNode)
public:
  virtual void Init(const std::string& RsrcType, const std::string& Vers);
  void AcceptVisitor(tParametrizable* Visitor) override;

  std::string Version;
  std::string ResourceType;
  int32_t Line = 1;  // of the header token
};

// A section holds its items in file order, packed in one block of bytes: a
// parameter as "P", its line (four bytes), its name and its value (each a
// length byte and the characters, at most 255), a nested section as "S" and
// the node's address. The visit hands each item's line to the visitor.
// A file holds four items to a hundred bytes or so: one object for each
// parameter would take several times the file's size.
class tSectionNode : public tXQMLTreeNode {
  Q_CLASS(tSectionNode, tXQMLTreeNode)
public:
  virtual void Init(const std::string& SectName, const std::string& SectID);
  void Done() override;  // disposes every nested section
  void AcceptVisitor(tParametrizable* Visitor) override;
  void AddParameter(const std::string& ParName, const std::string& ParVal, int32_t Line = 0);
  void AddSection(tSectionNode* Section);  // owned from now on
  // The last item has been added: the block gives back what it holds spare.
  void Close() { Items.shrink_to_fit(); }

  std::string SectionID;
  int32_t Line = 0;  // of the section's name

private:
  // Calls OnParameter(Name, Value, Line) or OnSection(Node) for each item in order.
  template <class tOnParameter, class tOnSection>
  void ForEachItem(tOnParameter OnParameter, tOnSection OnSection) const;

  std::string Items;
};

// The root: owns the header and the top section.
class tResourceFileNode : public tXQMLTreeNode {
  Q_CLASS(tResourceFileNode, tXQMLTreeNode)
public:
  virtual void Init(tHeaderNode* Head, tSectionNode* Cont);
  void Done() override;
  void AcceptVisitor(tParametrizable* Visitor) override;

  tHeaderNode* HeaderNode = nullptr;
  tSectionNode* ResourceContainer = nullptr;
  int32_t TextBytes = 0;  // the length of the text the tree was read from
};

class tXQMLTreeBuilder : public tPlainObject {
public:
  void Init() {}
  // A new tree that the caller owns and disposes (DisposeObject), or nil.
  virtual tResourceFileNode* GetTree() = 0;
};

// What went wrong when GetTree returned nil.
enum tXQMLError : int32_t {
  XQML_OK = 0,
  XQML_NO_HEADER = 1,               // the first token does not begin with "!!"
  XQML_END_OF_INPUT = 2,            // the input ended where a name was awaited
  XQML_NO_OPENING_BRACE = 3,        // no "{", or "(" not followed by a double quote
  XQML_NO_CLOSING_BRACE = 4,        // a section's "}" is missing
  XQML_NO_CLOSING_PARENTHESIS = 5,  // a section id without ")": fatal unless errors are reported
  XQML_TOO_DEEP = 6,                // more nesting than the tokenizer can save positions for
  XQML_TOO_LONG = 7,                // a name, id or value longer than the MaxStrLength characters a tree keeps
};

class tFileXQMLTreeBuilder : public tXQMLTreeBuilder {
public:
  using tXQMLTreeBuilder::Init;
  // Reads from AP, which stays the caller's. With FSTREAM_REAPORTERRORS every
  // failure returns nil with its ErrorCode, so bad input never ends the
  // program; with FSTREAM_HALTONERRORS a section id without ")" is fatal.
  // Name is the file read, for the messages.
  void Init(tParser* AP, tFStreamErrors Errors = FSTREAM_HALTONERRORS, const std::string& Name = {});
  tResourceFileNode* GetTree() override;
  // Where the reading failed and why, for a message: the file, the line and
  // what was expected there against what was found. Of all the readings
  // tried, the one that got furthest into the text is told.
  std::string FailureText() const;

  tParser* P = nullptr;
  int32_t ErrorCode = XQML_OK;

private:
  tSectionNode* ReadSection();
  tSectionNode* ParseSection(int32_t Start);
  bool ReadItem(tSectionNode* Into);  // false at the end of the items
  bool ReadParameter(tSectionNode* Into);
  bool SavePosition();  // false, and the reading ends, when no more can be saved
  void DropPosition();
  void BackToPosition();
  void Abort(int32_t Code);
  // What a failed reading expected where it stopped.
  enum tExpected : uint8_t {
    EXPECTED_HEADER, EXPECTED_SECTION_NAME, EXPECTED_ITEM, EXPECTED_QUOTE, EXPECTED_PARENTHESIS,
    EXPECTED_OPENING_BRACE, EXPECTED_CLOSING_BRACE, EXPECTED_LESS_NESTING,
  };
  // Refuses What (such as "the id of section X"), Length characters long,
  // read on the line at Position: longer than a tree keeps. The reading
  // ends, and FailureText names it and its length.
  void RefuseLong(size_t Length, const std::string& What, int32_t Position);
  // Sets ErrorCode; remembers what was expected in Section (opened at
  // OpenedAt) and the token just read, when no reading has failed further
  // on. Every parameter is first tried as a section, so this runs once a
  // line: it copies, and the text is made only for a message.
  void Fail(int32_t Code, tExpected Expected, const std::string& Section = {}, int32_t OpenedAt = 0);

  std::string SourceName;
  int32_t FailedAt = -1;  // the position after the token of the furthest failure
  tExpected FailedExpected = EXPECTED_HEADER;
  std::string FailedSection, FailedToken;
  tTokenType FailedTokenType = TOKEN_UNKNOWN;
  int32_t FailedOpenedAt = 0;
  // The first line whose parameter's value ends in "}" (0: none): a section
  // written on one line, whose "}" is read as part of the value.
  int32_t OneLineSectionLine = 0;
  std::string LongWhat;  // what RefuseLong refused, with its length in LongLength at LongAt
  size_t LongLength = 0;
  int32_t LongAt = 0;

  tFStreamErrors Errors = FSTREAM_HALTONERRORS;
  int32_t Saved = 0;     // positions this reader holds saved in P
  bool Aborted = false;  // a failure that no other reading can mend
  // The result of every section reading that failed after its "{", by its
  // starting position: the reading depends on nothing else, and retrying it
  // for each enclosing section that fails would take time exponential in the
  // nesting. A reading that fails before "{" (every parameter is first tried
  // as a section) costs a few tokens to repeat and is not kept.
  std::unordered_map<int32_t, int32_t> FailedSections;
  // Where the items read from a position run into the end of the text, by
  // the start of every item of a section that failed for want of its "}".
  // Which item a position begins depends on nothing else, so an enclosing
  // section that reaches one of those items goes straight to that end:
  // reading them again for each section around them that fails would take
  // time quadratic in the text. The value is where the last item began.
  std::unordered_map<int32_t, int32_t> ItemsRunToEnd;
  std::vector<int32_t> ItemStarts;  // of the sections being read, innermost last
};

// What an input stream's BuildXQMLTree does: a tokenizer over Stream, a
// reader over it, the tree for the caller; a text that cannot be parsed ends
// the program with "Unable to parse XQML script !", the file Name, the line
// and what was expected there.
tResourceFileNode* BuildXQMLTreeOf(tIStream& Stream, const std::string& Name);
