// tXQMLTreeNode: a node of the tree an XQML stream reads its bracketed text
// into (tXQMLStream::BuildXQMLTree). The parametrizable loader walks a tree
// only through this class: a node feeds what it holds to a tParametrizable as
// calls (AcceptVisitor), the root node the whole file. The XQML reader's
// header, section and file nodes implement it. Nodes stay off the linker's
// object graph (InitUntracked), since a large file makes a million of them;
// the caller disposes a tree through its root, which disposes the rest.
#pragma once

#include <string>

#include "O_Object.h"

class tParametrizable;

class tXQMLTreeNode : public tQObject {
  Q_CLASS(tXQMLTreeNode, tQObject)
public:
  void Init(const std::string& Param) override;
  // Header: the parameters RESOURCETYPE and RESOURCEVERSION; section:
  // BeginSection, its items in file order, EndSection; names in upper case.
  virtual void AcceptVisitor(tParametrizable* Visitor) = 0;

  std::string Name;
};
