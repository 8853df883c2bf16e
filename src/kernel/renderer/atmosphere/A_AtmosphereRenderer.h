// tAtmosphereRenderer: the sky of a level. A huge dome that the weather's
// sky and stars shaders draw, a far planet quad that drifts across the sky,
// a sun direction set at construction and by the weather's hour, and the Rayleigh and Mie scattering
// coefficients that every sky and terrain program receives (local1 the sun
// direction, local2 and local3 the coefficients). It owns the current
// weather and passes it the world's steps and frames. It hands an occlusion
// query to the shared occluder shader, which owns it from then on, and with
// it measures each frame how much of the sun is in sight: a small square at
// the sun's screen point, drawn after the opaque world with the depth test
// and no colour, counts the pixels nothing nearer hides; the next frame reads
// the count, so the answer is never waited for.
#pragma once

#include <string>

#include "O_Spawnable.h"

class tQueryFeedbackContext;
class tVertexArray;

class tAtmosphereRenderer : public tAtmosphere {
  Q_CLASS(tAtmosphereRenderer, tAtmosphere)
public:
  void Init(const std::string& Param) override;
  void Done() override;
  void Render() override;
  void Update(float DeltaSeconds) override;
  // The sun of the hour: it rises in the east at 6, stands highest (60
  // degrees) at 13 and sets in the west at 20.
  void SetDayTime(int32_t Hour) override;
  // Before the water: reads the last frame's sun sight, then places the
  // planet and queues it, the stars and the sky, all clipped at the waterline.
  void PreRender() override;
  // Disposes the weather held before, unless it is the one given.
  void SetWeatherConditions(tWeatherConditions* NewConditions) override;
  // Locals 1 to 3 of Shader's program (local1's w the weather's daylight, 1
  // without a weather); a shader without a program is left alone.
  void UpdateAtmosphereParams(tShaderResource* Shader) override;
  // The sun direction times 100.
  tVector3 GetSunPosition() override;
  float GetSunSight() override { return SunSight; }
  // The sky program's colour a few degrees above the horizon, the mean of
  // sixteen headings, under the sun placed now.
  tVector4 GetHorizonColor(const tVector4& Clouds) override;
  // The Rayleigh and Mie coefficients of red, green and blue light.
  void SetupScattering();
  // After the opaque world: draws the sun's square under the occlusion query,
  // when the sun is above the horizon and its square on the screen.
  void TestSunSight();
  // The sun visibility test: the part of the square the last query found in sight.
  void ReadSunSight();

  // Half the edge of the sun's square in pixels, and how far from the eye it
  // is drawn: beyond all the scene's ground and sea, and at a depth a 16-bit
  // depth buffer still tells from the cleared far end.
  static constexpr int32_t SunSquareHalf = 4;
  static constexpr float SunSquareDistance = 10000.0f;

  tVertexArray* CloudsDomeGeometry = nullptr;  // owned
  tVertexArray* PlanetGeometry = nullptr;      // owned
  tShaderResource* PlanetShader = nullptr;     // the resources manager's
  tWeatherConditions* Conditions = nullptr;    // owned; nil until a weather spawns
  tVector3 PlanetPos = {0, 10, 0};             // degrees on the sky sphere (x, y)
  tShaderResource* OccluderShader = nullptr;   // the resources manager's; owns its query
  tVector4 BetaRay = {0, 0, 0, 0};
  tVector4 BetaMie = {0, 0, 0, 0};
  tVector4 Sun_Dir = {0, 0, 1, 0};             // unit direction towards the sun
  tVertexArray* SunSquare = nullptr;           // owned; the square the query draws
  tQueryFeedbackContext* SunQuery = nullptr;   // the occluder shader's query, while one is pending
  int32_t SunSquarePixels = 0;                 // the pending query's pixels on the screen
  float SunSight = 0;                          // the last answer, 0 to 1
};
