#include "Generators.h"

const std::vector<tGenerator>& AllGenerators() {
  static const std::vector<tGenerator> List = {
      GenerateCursors,
  };
  return List;
}
