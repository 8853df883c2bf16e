// What the tests of the text widgets share: typing text through SDL's queue,
// and a plain region standing in for the vertical scroller that list boxes
// and combo boxes make by name, while no scroller class is registered.
#pragma once

#include <string>

#include "O_Linker.h"
#include "TestGUI.h"

class tStandInScroller : public tGUIView {
  Q_CLASS(tStandInScroller, tGUIView)
public:
  void Update() override {}
  void Render() override {}
  bool IsRegionDraggable() override { return false; }
  bool IsRegionSizeable() override { return false; }
};

// Registers the stand-in under the scroller's name unless a scroller exists.
void RegisterScrollerUnlessKnown(tObjectsLinker& Linker);

// Presses and releases the key of each character of Text, capitals with Shift.
void TypeText(tTestGUI& GUI, const std::string& Text);
void TypeKey(tTestGUI& GUI, SDL_Scancode Code);
