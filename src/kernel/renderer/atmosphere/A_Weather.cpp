/*
 * Gives a level its weather: picks the sky and stars shaders, sets the fog and keeps a lens flare
 * or the rain going. The cloudy kinds make their flare in Init, set the sun and the fog in
 * Spawned, and afterwards move the flare as their shaders are asked for. The storm has no flare:
 * its Update runs the flash clock and lets the drops fall, and Render turns the drops' positions
 * into quads. World, camera and renderer are reached through Engine, so the storm's Init needs
 * them in place.
 */
#include "A_Weather.h"

#include <algorithm>

#include "E_LensFlare.h"
#include "Globals.h"
#include "M_Random.h"
#include "M_Vector.h"
#include "O_AudioSource.h"
#include "O_AudioSubSystem.h"
#include "O_Camera.h"
#include "O_Engine.h"
#include "O_GeometryServer.h"
#include "O_Linker.h"
#include "O_OutputDevice.h"
#include "O_RenderDevice.h"
#include "O_ResourcesManager.h"
#include "O_Shader.h"
#include "O_VertexArray.h"
#include "O_World.h"
#include "Utils.h"

Q_DEFINE_CLASS(tCloudyDay, tWeatherConditions)
Q_DEFINE_CLASS(tClearDay, tCloudyDay)
Q_DEFINE_CLASS(tHellfire, tClearDay)
Q_DEFINE_CLASS(tStormyDay, tWeatherConditions)

namespace {

tShaderResource* LoadShader(const std::string& Name) {
  return static_cast<tShaderResource*>(Resources->LoadShader(Name));
}

// Update picks an entry with Random(6), so the array's size and that argument must change
// together.
const char* const ThunderSounds[6] = {
    "Sounds\\Environment\\thndr_cls.wav", "Sounds\\Environment\\thndr_cls2.wav", "Sounds\\Environment\\thndr_cls3.wav",
    "Sounds\\Environment\\thndr_far.wav", "Sounds\\Environment\\thndr_far2.wav", "Sounds\\Environment\\thndr_far3.wav"};

}  // namespace

// ---- The cloudy family ---------------------------------------------------------------

void tCloudyDay::Init(const std::string& Param) {
  tProcScope Trail("tCloudyDay.Init(" + Param + ")");
  tWeatherConditions::Init(Param);
  Shader = LoadShader("shaders\\atmosphere\\clouds.shader");
  Stars = LoadShader("shaders\\atmosphere\\stars.shader");
  // Night runs across midnight, hence "or": 22 and 5 are night, 6 and 21 are day.
  Night = DayTime_Hour >= 22 || DayTime_Hour < 6;
  const std::string Position = GLD2Str(60700, 2) + " " + GLD2Str(75700, 2) + " " + GLD2Str(70700, 2);
  // The position given here is only a start; FollowSun moves the flare to the sun.
  tQObject* Flare = Linker->InstantiateClassByName("tLensFlare", Position);
  SunFlareProxy = Flare->AllocateProxy();
}

void tCloudyDay::Spawned() {
  // The hand-over comes last: the atmosphere may dispose this weather there.
  tAtmosphere* Atmosphere = Engine->GetWorld()->GetAtmosphere();
  Atmosphere->SetDayTime(DayTime_Hour);
  // The horizon colour is computed under the sun as it stands now, so SetDayTime has to run first
  // or the fog would fit the sun's earlier place.
  Engine->Renderer->SetFogColor(Atmosphere->GetHorizonColor(CloudLayer()));
  tWeatherConditions::Spawned();
}

float tCloudyDay::GetDaylight() {
  const tVector3 Sun = Engine->GetWorld()->GetAtmosphere()->GetSunPosition();
  // Height is the sine of the sun's elevation, from -1 to 1; the lower bound on the length
  // prevents a division by zero.
  const float Height = Sun.Z / std::max(Len(Sun), 1e-6f);
  // T climbs from 0 at Height -0.05 to 1 at 0.30, and the smoothstep below eases both ends. On the
  // horizon T is 0.143, the smoothstep gives 0.055 and the daylight is about 0.386.
  const float T = std::clamp((Height + 0.05f) / 0.35f, 0.0f, 1.0f);
  return 0.35f + 0.65f * T * T * (3 - 2 * T);
}

void tCloudyDay::Done() {
  tProcScope Trail("tCloudyDay.Done()");
  // The flare is looked up through the proxy, so it must be killed before the proxy is freed.
  if (tEffect* Flare = GetSunFlare()) Flare->Kill();
  DonePlain(SunFlareProxy);
  tWeatherConditions::Done();
}

tLensFlare* tCloudyDay::GetSunFlare() {
  // The proxy finds the flare by its identifier, so an object that took the
  // flare's old place on the object graph is never taken for it. It is the
  // tLensFlare this weather made by name.
  if (!SunFlareProxy->IsAlive()) return nullptr;
  return static_cast<tLensFlare*>(SunFlareProxy->GetObject());
}

void tCloudyDay::FollowSun() {
  tLensFlare* Flare = GetSunFlare();
  if (!Flare) return;
  tAtmosphere* Atmosphere = Engine->GetWorld()->GetAtmosphere();
  // GetSunPosition is a unit direction times 100, so the flare stands 1,000,000 units away along
  // the sun's direction.
  Flare->UpdatePosition(Atmosphere->GetSunPosition() * 10000.0f);
  Flare->Sight = Atmosphere->GetSunSight();
}

tShaderResource* tCloudyDay::GetSkyShader() {
  FollowSun();
  return Shader;
}

tShaderResource* tCloudyDay::GetStarsShader() {
  FollowSun();
  return Night ? Stars : nullptr;
}

void tClearDay::Init(const std::string& Param) {
  tCloudyDay::Init(Param);
  // SkyShaderName is virtual, so tHellfire gets its own sky from this same Init.
  OwnSky = LoadShader(SkyShaderName());
}

// ---- The storm -------------------------------------------------------------------------

tVector3 tStormyDay::CurrentCameraPos() { return Engine->GetWorld()->GetCamera()->GetCameraPosition(); }

void tStormyDay::Init(const std::string& Param) {
  tProcScope Trail("tStormyDay.Init(" + Param + ")");
  tWeatherConditions::Init(Param);
  Sky = LoadShader("shaders\\atmosphere\\stormy.shader");
  Thunder = LoadShader("shaders\\atmosphere\\thunder.shader");
  RainShader = LoadShader("shaders\\atmosphere\\rain.shader");
  Struck = false;
  StruckTime = 0;
  Rain = Engine->Renderer->VertexArrayManager->AllocateVA(DropsCount * 4, 0, GN_FALSE, PRIM_QUADS);
  RainSound = Engine->Audio->CreateSource("Sounds\\Environment\\rain.wav");
  RainSound->LoopSound(true);
  RainSound->Play(nullptr);
  CameraPos = CurrentCameraPos();
  // The first drops are spread wider (about 300 units each way) than the ones Update replaces
  // (about 200).
  for (tVector3& Drop : RainDrops) {
    const float X = static_cast<float>(Random(600) - 300);
    const float Y = static_cast<float>(Random(600) - 300);
    const float Z = static_cast<float>(Random(500) + 200);
    Drop = CameraPos + tVector3{X, Y, Z};
  }
}

void tStormyDay::Done() {
  tProcScope Trail("tStormyDay.Done()");
  DisposeObject(Rain);
  DisposeObject(RainSound);
  tWeatherConditions::Done();
}

void tStormyDay::Update(float DeltaSeconds) {
  tRenderDevice* R = Engine->Renderer;
  if (Struck) {
    R->SetFogColor(FlashFog);
    StruckTime += DeltaSeconds;
    // With steps of 0.04 s the clock reads 0.04, 0.08, then 0.12, and the third step ends the
    // flash.
    Struck = StruckTime < FlashSeconds;
  }
  // A second test and not an else: the step that ends a flash also puts the storm's fog back.
  if (!Struck) {
    R->SetFogColor(StormFog);
    // About 0.3 strikes a second, whatever the step.
    if (static_cast<float>(Random(1000)) < 300.0f * DeltaSeconds) {
      // GetSkyShader and GetDaylight read this flag, so sky and light change together.
      Struck = true;
      StruckTime = 0;
      // The announcer is spawned between steps, not while the world walks its effects.
      QueueCommand(std::string("SpawnClass tAnnouncer ") + ThunderSounds[Random(6)]);
    }
  }
  CameraPos = CurrentCameraPos();
  for (tVector3& Drop : RainDrops) {
    Drop.Z -= FallSpeed * DeltaSeconds;
    // The limit is a height in the world, not relative to the camera. A drop that passes it is
    // reused above the camera's present place, so the rain follows the viewer while falling drops
    // keep their own x and y.
    if (Drop.Z < 20.0f) {
      const float X = static_cast<float>(Random(400) - 200);
      const float Y = static_cast<float>(Random(400) - 200);
      const float Z = static_cast<float>(Random(500) + 200);
      Drop = CameraPos + tVector3{X, Y, Z};
    }
  }
}

void tStormyDay::Render() {
  // Each drop becomes a real quad around its position, turned to the camera:
  // four corners at one point would draw nothing.
  Engine->Renderer->GeometryServer->CreateRectsArray_CameraFaced(Rain, DropsCount, RainDrops, DropHalfWidth,
                                                                DropHalfHeight);
  Engine->Renderer->AddBuffer(Rain, RainShader);
}
