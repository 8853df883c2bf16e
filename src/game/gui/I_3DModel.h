// tGUI3DModel: a panel that shows a mesh turning slowly about its vertical
// axis. A left-button drag turns it and tilts it, and it keeps spinning at
// the speed of the last drag. The region's title is "<mesh file> <size>";
// bound to a console variable, the widget shows the mesh its value names
// (through the text items, label -> "<mesh file> <size>"). The mesh is drawn
// in the widget's own rectangle with a perspective of its own (a field of
// view of 90 degrees over the rectangle's aspect), so neither the world's
// field of view nor its shape on screen changes.
#pragma once

#include <cstdint>
#include <string>

#include "I_Panel.h"
#include "Q_Types.h"

class tMeshResource;

class tGUI3DModel : public tGUIPanel {
  Q_CLASS(tGUI3DModel, tGUIPanel)
public:
  static constexpr int32_t StartDrift = 49151;
  static constexpr int32_t StartSpeed = 3500;  // angle units a second
  static constexpr int32_t MinDrift = 39321, MaxDrift = 58981;
  static constexpr float FieldOfView = 90;
  static constexpr float Distance = 10;  // from the eye to the mesh's centre

  void Init(const std::string& Param) override;
  void Done() override;
  // Draws the mesh in the widget's rectangle; the panel's own geometry is never drawn.
  void Render() override;
  void GUI_MouseLeft(tPoint Pnt, bool KeyState) override;
  // Follows the bound variable, then turns the mesh by the time passed.
  tGUIMessage GUI_Timer(float DeltaSeconds) override;
  bool CanFocus() override { return false; }

  tMeshResource* GetMesh() const { return Mesh; }
  int32_t GetAngle() const { return static_cast<int32_t>(Turn); }
  int32_t GetDrift() const { return Drift; }
  int32_t GetSpeed() const { return Speed; }
  int32_t GetSize() const { return Size; }
  bool IsLocked() const { return Locked; }
  // The model-view of the mesh for a window of ViewportWidth x ViewportHeight
  // whose perspective has the field of view WorldFOV.
  tMatrix4 ModelView(float WorldFOV, int32_t ViewportWidth, int32_t ViewportHeight) const;

private:
  // Loads the mesh of a "<mesh file> <size>" text.
  void LoadModel(const std::string& Text);
  // While locked, the mouse moved since the last step turns and tilts the mesh.
  void TurnWithMouse();

  tMeshResource* Mesh = nullptr;
  double Turn = 0;  // the turn about Z in angle units, 0 .. 65536: fractions kept so the spin follows time exactly
  int32_t Drift = StartDrift;
  int32_t Speed = StartSpeed;
  int32_t Size = 0;
  bool Locked = false;
  int32_t LastMouseX = 0, LastMouseY = 0;  // where the last drag step saw the mouse
};
