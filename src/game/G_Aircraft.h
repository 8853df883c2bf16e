// tAirplaneActor: the player's aircraft. Every step it reads the mouse and
// the keys, turns its attitude quaternion by the rates they give, flies
// along its heading at its speed, steers the world's camera after itself and
// fires its primary weapon. The keys are those the user interface lets
// through to the game (the console's): while a view such as the drop-down
// console takes the keyboard, typing there steers nothing. The chase camera
// starts behind the aircraft when it spawns. P starts one orbit round the
// aircraft when it goes down, and none while one is in progress (an orbit
// pauses the engine). Touching the terrain or going below the water
// line crashes it: it freezes, shows the crash text for a while, then hands
// over to the lost-match countdown (which spawns the next aircraft of the
// class PlaneChassis names) and leaves the world. Only its subclasses, which
// choose the mesh, are spawned.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "G_MeshActor.h"
#include "O_Registrations.h"
#include "Q_KeyCodes.h"

class tVarsManager;

class tAudioSource;
class tWeapon;

// The input of one step.
struct tAirplaneControlState {
  bool bRollingLeft = false, bRollingRight = false;
  bool bPitchingUp = false, bPitchingDown = false;
  bool bYawingLeft = false, bYawingRight = false;
  bool bThrottlingUp = false, bThrottlingDown = false;
  int32_t iRollAmount = 0, iPitchAmount = 0;
  int32_t iYawAmount = 0, iThrottleAmount = 0;  // no control writes these
};

class tAirplaneActor : public tMeshActor {
  Q_CLASS(tAirplaneActor, tMeshActor)
public:
  // The keys the aircraft reads.
  static constexpr uint8_t KeyFire = KeyLButton, KeyThrottleUp = KeyXButton1, KeyThrottleDown = KeyXButton2;
  static constexpr uint8_t KeyRollLeft = 'F', KeyRollRight = 'H', KeyPitchUp = 'T', KeyPitchDown = 'G';
  static constexpr uint8_t KeyYawLeft = 'V', KeyYawRight = 'B', KeyOrbit = 'P';
  static constexpr int32_t Flying = 200;         // CrashedTrigger while nothing was touched
  static constexpr float WaterLine = 7.0f;       // below it the aircraft is in the water
  static constexpr const char* CrashText = "Your plane has crashed !!!";

  // Params: "x y z", the start position.
  void Init(const std::string& Params) override;
  // Unbinds CameraType, disposes the weapon and the engine sound.
  void Done() override;
  // Draws the mesh at the position and attitude, and the crash text once crashed.
  void Render() override;
  void Update(float DeltaSeconds) override;
  // The crash tests and the countdown to the aircraft's end.
  tFeedbackSignal FeedbackSignal() override;
  void Spawned() override;
  void SetPosition(const tVector3& Position) override { _vecPosition = Position; }

  bool Crashed() const { return CrashedTrigger < Flying; }

  // Gives the variables manager the check of PlaneChassis, run at each read of
  // it: at the first spawn ("SpawnClass %PlaneChassis" in the level's script)
  // and at a crash, before the countdown is handed the respawn. The class it
  // names must be an aircraft, or the player would get none (another world
  // object, or a level that wipes the world), so anything else is fatal.
  static void AddChassisCheck(tVarsManager& Vars);

  std::string CameraType;       // bound to the console variable CameraType
  tRegistrations Registrations;  // the binding of CameraType
  int32_t CrashedTrigger = Flying;
  tAudioSource* EngineSound = nullptr;  // owned
  int32_t Distance = 3;         // the camera's smoothing weight
  bool OrbitKeyDown = false;    // P was down at the last step
  bool PointerCentred = false;   // the pointer was seen at the window's centre since the spawn
  bool CentredTheMouse = false;  // this aircraft centred the pointer: the motion counted since is its own
  bool WindowHasThePointer = false;  // a window open over the level had the pointer at the last step
  std::bitset<256> HeldOverConsole;  // keys held while the console view was down, up for the aircraft until let go
  tAirplaneControlState _ControlState;
  tVector3 _vecBaseHeading = {0, 1, 0};
  tMatrix4 _matRotation = Identity_Matrix4;
  tVector3 _vecPosition = {0, 0, 0};
  tVector3 _vecHeading = {0, 1, 0};
  float _rRollRate = 0, _rPitchRate = 0, _rYawRate = 0;
  tVector4 _quatAttitude = {0, 0, 0, 1};
  float _rSpeed = 20.0f;
  float _rMaxSpeed = 60.0f;
  float _rAcceleration = 0;
  float _rDrag = 0.1f;          // kept for the model's record; nothing reads it
  tWeapon* PrimaryWeapon = nullptr;  // owned

private:
  // Reads the mouse and keys into _ControlState; fires, spawns the orbit on P, re-centres the mouse.
  void UpdateControls();
  // The camera's place: 10 units behind and 5 above the aircraft.
  tVector3 ChasePoint() const;
  // Turns the attitude by the step's rates and derives the rotation and heading from it.
  void Turn(float DeltaSeconds);
  // Moves the world's camera a weighted step towards its place behind the aircraft.
  void SteerCamera();
};
