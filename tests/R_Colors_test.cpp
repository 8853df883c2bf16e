/*
 * Checks the named colours twice over: the table QC_Colors, walked by index against a list of
 * expected names, and the constants themselves, compared with written-out values. The walk covers
 * what holds for the table as a whole, which is order, unique names, components between 0 and 1
 * and the alpha rules. The second pass samples single colours. A colour added, removed or moved in
 * the engine needs the same change in PartNames and in both counts.
 */
#include "R_Colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "M_Vector.h"

namespace {

// The engine's list, in declaration order.
const char* const PartNames[] = {
    "TRANSPARENT", "BLACK", "GRAY05", "GRAY10", "GRAY15", "GRAY20", "GRAY25", "GRAY30", "GRAY35", "GRAY40",
    "GRAY45", "GRAY50", "GRAY55", "GRAY60", "GRAY65", "GRAY70", "GRAY75", "GRAY80", "GRAY85", "GRAY90",
    "GRAY95", "WHITE", "DIMGRAY", "GRAY", "LIGHTGRAY", "AQUAMARINE", "BLUEVIOLET", "BROWN", "CADETBLUE",
    "CORAL", "CORNFLOWERBLUE", "DARKGREEN", "DARKOLIVEGREEN", "DARKORCHID", "DARKSLATEBLUE", "DARKSLATEGRAY",
    "DARKSLATEGREY", "DARKTURQUOISE", "FIREBRICK", "FORESTGREEN", "GOLD", "GOLDENROD", "GREENYELLOW",
    "INDIAN", "KHAKI", "LIGHTBLUE", "LIGHTSTEELBLUE", "LIMEGREEN", "MAROON", "MEDIUMAQUAMARINE",
    "MEDIUMBLUE", "MEDIUMFORESTGREEN", "MEDIUMGOLDENROD", "MEDIUMORCHID", "MEDIUMSEAGREEN",
    "MEDIUMSLATEBLUE", "MEDIUMSPRINGGREEN", "MEDIUMTURQUOISE", "MEDIUMVIOLET", "MIDNIGHTBLUE", "NAVY",
    "NAVYBLUE", "ORANGE", "ORANGERED", "ORCHID", "PALEGREEN", "PINK", "PLUM", "SALMON", "SEAGREEN", "SIENNA",
    "SKYBLUE", "SLATEBLUE", "SPRINGGREEN", "STEELBLUE", "TAN", "THISTLE", "TURQUOISE", "VIOLET", "VIOLETRED",
    "WHEAT", "YELLOWGREEN", "SUMMERSKY", "RICHBLUE", "BRASS", "COPPER", "BRONZE", "BRONZE2", "SILVER",
    "BRIGHTGOLD", "OLDGOLD", "FELDSPAR", "QUARTZ", "NEONPINK", "DARKPURPLE", "NEONBLUE", "COOLCOPPER",
    "MANDARINORANGE", "LIGHTWOOD", "MEDIUMWOOD", "DARKWOOD", "SPICYPINK", "SEMISWEETCHOC", "BAKERSCHOC",
    "FLESH", "NEWTAN", "NEWMIDNIGHTBLUE", "VERYDARKBROWN", "DARKBROWN", "DARKTAN", "GREENCOPPER",
    "DKGREENCOPPER", "DUSTYROSE", "HUNTERSGREEN", "SCARLET", "MEDIUMPURPLE", "LIGHTPURPLE",
    "VERYLIGHTPURPLE", "GREEN", "OLIVE", "PURPLE", "TEAL", "RED", "LIME", "YELLOW", "BLUE", "FUCHSIA", "AQUA",
    "QUENDARVIKCONSOLEEM", "QUENDARVIKCONSOLELM", "QUENDARVIKCONSOLEUM", "QUENDARVIKCONSOLEIT",
    "QUENDARVIKCONSOLEERR"};

// Pairs a constant with the components it should have; Name serves only the failure message.
struct tRow {
  const char* Name;
  tVector4 Constant;
  float R, G, B, A;
};

TEST(Colors, TableOfNamesOrderAlphaAndTheListedValues) {
  // Both lengths have to be right before the loop starts, because it uses one index for PartNames
  // and QC_Colors. A failed assertion ends the test here instead of reading past the shorter one.
  ASSERT_EQ(std::size(PartNames), 133u);
  ASSERT_EQ(QC_COUNT, 133u);
  std::set<std::string> Seen;
  for (std::size_t I = 0; I < QC_COUNT; ++I) {
    const tNamedColor& C = QC_Colors[I];
    EXPECT_EQ(std::string(C.Name), std::string("QC_") + PartNames[I]) << I;
    // The insertion fails for a name that is already in the set, which reveals a duplicate.
    EXPECT_TRUE(Seen.insert(C.Name).second) << C.Name;
    for (float V : C.Color.Vec) {
      EXPECT_GE(V, 0.0f) << C.Name;
      EXPECT_LE(V, 1.0f) << C.Name;
    }
    const std::string Name = C.Name;
    if (Name == "QC_TRANSPARENT") {
      EXPECT_EQ(C.Color, Zero_Vector4);
    } else if (Name.rfind("QC_QUENDARVIKCONSOLE", 0) == 0 && Name != "QC_QUENDARVIKCONSOLEERR") {
      // The console colours are slightly see-through, apart from the error colour, which falls to
      // the branch below and must be opaque.
      EXPECT_FLOAT_EQ(C.Color.W, 0.9f) << Name;
    } else {
      EXPECT_EQ(C.Color.W, 1.0f) << Name;  // only QC_TRANSPARENT has alpha 0
    }
    // Nine characters means the prefix and two digits, which leaves out plain QC_GRAY with its
    // seven.
    if (Name.size() == 9 && Name.rfind("QC_GRAY", 0) == 0) {  // the ramp QC_GRAY05 .. QC_GRAY95
      // For QC_GRAY05 the digits "05" give 5, and 5 / 100.0f is the same float as 0.05f, so the
      // comparison needs no tolerance.
      const float N = std::stoi(Name.substr(7)) / 100.0f;
      EXPECT_EQ(C.Color, (tVector4{N, N, N, 1})) << Name;
    }
  }
  // Turns a channel of 0 to 255 into the range 0 to 1: 192 becomes about 0.753.
  const float K = 1.0f / 255;
  // The values are the engine's own, whatever the names suggest: QC_GRAY at 192 is lighter than
  // QC_LIGHTGRAY at 168, and QC_OLIVE and QC_TEAL both equal QC_AQUA.
  const tRow Rows[] = {
      {"QC_BLACK", QC_BLACK, 0, 0, 0, 1},
      {"QC_WHITE", QC_WHITE, 1, 1, 1, 1},
      {"QC_RED", QC_RED, 1, 0, 0, 1},
      {"QC_GREEN", QC_GREEN, 0, 1, 0, 1},
      {"QC_LIME", QC_LIME, 0, 1, 0, 1},
      {"QC_BLUE", QC_BLUE, 0, 0, 1, 1},
      {"QC_YELLOW", QC_YELLOW, 1, 1, 0, 1},
      {"QC_AQUA", QC_AQUA, 0, 1, 1, 1},
      {"QC_TEAL", QC_TEAL, 0, 1, 1, 1},
      {"QC_OLIVE", QC_OLIVE, 0, 1, 1, 1},
      {"QC_FUCHSIA", QC_FUCHSIA, 1, 0, 1, 1},
      {"QC_PURPLE", QC_PURPLE, 1, 0, 1, 1},
      {"QC_GRAY40", QC_GRAY40, 0.4f, 0.4f, 0.4f, 1},
      {"QC_GRAY70", QC_GRAY70, 0.7f, 0.7f, 0.7f, 1},
      {"QC_GRAY80", QC_GRAY80, 0.8f, 0.8f, 0.8f, 1},
      {"QC_GRAY", QC_GRAY, 192 * K, 192 * K, 192 * K, 1},
      {"QC_LIGHTGRAY", QC_LIGHTGRAY, 168 * K, 168 * K, 168 * K, 1},
      {"QC_DIMGRAY", QC_DIMGRAY, 84 * K, 84 * K, 84 * K, 1},
      {"QC_FLESH", QC_FLESH, 0.96f, 0.8f, 0.69f, 1},
      {"QC_SILVER", QC_SILVER, 0.9f, 0.91f, 0.98f, 1},
      {"QC_AQUAMARINE", QC_AQUAMARINE, 112 * K, 219 * K, 147 * K, 1},
      {"QC_GOLDENROD", QC_GOLDENROD, 219 * K, 219 * K, 112 * K, 1},
      {"QC_LIMEGREEN", QC_LIMEGREEN, 50 * K, 204 * K, 50 * K, 1},
      {"QC_MAROON", QC_MAROON, 142 * K, 35 * K, 107 * K, 1},
      {"QC_NAVY", QC_NAVY, 35 * K, 35 * K, 142 * K, 1},
      {"QC_QUENDARVIKCONSOLEEM", QC_QUENDARVIKCONSOLEEM, 1, 1, 1, 0.9f},
      {"QC_QUENDARVIKCONSOLELM", QC_QUENDARVIKCONSOLELM, 0.7f, 0.7f, 0.7f, 0.9f},
      {"QC_QUENDARVIKCONSOLEUM", QC_QUENDARVIKCONSOLEUM, 0.7f, 1, 0.7f, 0.9f},
      {"QC_QUENDARVIKCONSOLEIT", QC_QUENDARVIKCONSOLEIT, 0.7f, 1, 0.7f, 0.9f},
      {"QC_QUENDARVIKCONSOLEERR", QC_QUENDARVIKCONSOLEERR, 1, 0, 0, 1},
  };
  for (const tRow& Row : Rows) {
    const float Want[4] = {Row.R, Row.G, Row.B, Row.A};
    // Compared with a tolerance for rounding, as a product such as 219 * K may differ in its last
    // bit from the way the constant was written.
    for (int I = 0; I < 4; ++I) EXPECT_FLOAT_EQ(Row.Constant.Vec[I], Want[I]) << Row.Name << " component " << I;
  }
}

}  // namespace
