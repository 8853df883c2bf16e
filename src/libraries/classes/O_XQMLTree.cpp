/*
 * Sets a node up through InitUntracked, then stores its name.
 */
#include "O_XQMLTree.h"

Q_DEFINE_CLASS(tXQMLTreeNode, tQObject)

void tXQMLTreeNode::Init(const std::string& Param) {
  InitUntracked();
  Name = Param;
}
