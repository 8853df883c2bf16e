#include "Generators.h"

const std::vector<tGenerator>& AllGenerators() {
  static const std::vector<tGenerator> List = {
      GenerateHeightMaps,
      GenerateTrees,
  };
  return List;
}
