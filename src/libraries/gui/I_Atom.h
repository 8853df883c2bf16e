// tGUIAtom: a node of the user-interface tree. It has an identifier (the
// layout key "ID"), a parent it does not own, and an ordered list of children
// it owns; it draws itself and then its children every frame, after an
// Update when its geometry is out of date. tAtomsList is the list type of
// atoms (children, and what the layout loader hands back).
#pragma once

#include <cstdint>
#include <string>

#include "O_List.h"
#include "O_Renderable.h"

class tAtomsList;

class tGUIAtom : public tRenderable {
  Q_CLASS(tGUIAtom, tRenderable)
public:
  void Init() override;
  // Disposes every child, first to last, each leaf first, then the list.
  void Done() override;

  virtual std::string GetAtomID() { return FAtomID; }
  // The I-th child, 1-based, in list order.
  virtual tGUIAtom* GetChild(int32_t I);
  virtual int32_t GetChildsNumber();
  virtual tGUIAtom* GetParentAtom() { return FParentAtom; }
  // Makes Atom this atom's child (at the end); it is owned from now on.
  virtual tGUIAtom* AddChildAtom(tGUIAtom* Atom);
  // Rebuilds the atom's geometry from its position and size.
  virtual void Update() = 0;
  virtual void ForceUpdate() { FUpdateNeeded = true; }
  virtual void SetParentAtom(tGUIAtom* Atom) { FParentAtom = Atom; }
  virtual void RemoveAllChildAtoms();
  // Moves the child Atom to the end: drawn last, on top.
  virtual void ToFront(tGUIAtom* Atom);
  // Appends the atoms of List in order and sets the parent of every child;
  // the caller keeps List, the atoms belong to this atom.
  virtual void AddChildList(tAtomsList* List);
  // A named parameter of a layout (the name in upper case); the atom knows "ID".
  virtual void AddParameter(const std::string& Param, const std::string& Value);
  // Takes the child out of the list and disposes it.
  virtual void RemoveChild(tGUIAtom* Atom);
  // Update when flagged, Render, the children in order, PostRender.
  virtual void RenderHierarchy();
  virtual void PostRender() {}

  bool IsUpdateNeeded() const { return FUpdateNeeded; }

protected:
  tGUIAtom* FParentAtom = nullptr;
  tAtomsList* FChildsList = nullptr;
  std::string FAtomID;
  bool FUpdateNeeded = false;
};

class tAtomsList : public tTypedList<tGUIAtom> {
public:
  tGUIAtom* GetAtom(int32_t N) const { return Get(N); }
};

// A new, empty atoms list; the caller ends it with Done + delete.
tAtomsList* NewAtomsList();
