/*
 * Keeps the generator functions in one static vector, built on the first call and returned by
 * reference every time.
 */
#include "Generators.h"

const std::vector<tGenerator>& AllGenerators() {
  static const std::vector<tGenerator> List = {
      GenerateHeightMaps,
      GenerateTrees,
      GenerateMusic,
      GenerateSky,
      GenerateWater,
      GenerateCursors,
      GenerateWeapons,
      GenerateGame,
      GenerateInterface,
      GenerateGameWidgets,
      GenerateAircraft,
      GenerateWindows,
  };
  return List;
}
