// tBoxActor: a fixed boulder. Its mesh is modelled where it stands, so the
// position it is given is read and dropped.
#pragma once

#include <string>

#include "G_MeshActor.h"

class tBoxActor : public tMeshActor {
  Q_CLASS(tBoxActor, tMeshActor)
public:
  void Init(const std::string& Params) override;
  void SetPosition(const tVector3& Position) override {}
};
