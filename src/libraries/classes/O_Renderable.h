// tRenderable: anything that draws itself (the parts of meshes, the world's objects).
#pragma once

#include "O_Object.h"

class tRenderable : public tQObject {
  Q_CLASS(tRenderable, tQObject)
public:
  virtual void Render() = 0;
};
