// R_Colors: the engine's 133 named colours QC_..., tVector4 read as (R, G, B, A) in [0, 1].
// Alpha is 1 except for QC_TRANSPARENT and the four translucent console colours. Widgets, the console view,
// the frame-rate overlay and the game use them by name; nothing modifies them. QC_Colors lists them all with
// their names, in declaration order. The colours not fixed by name take the classic palette of these
// names (most in steps of 1/255).
#pragma once

#include <cstddef>

#include "Q_Types.h"

// X(NAME, R, G, B, A) for each colour, in declaration order.
#define QUENDARVIK_COLORS(X)                                       \
  X(TRANSPARENT, 0, 0, 0, 0)                                       \
  X(BLACK, 0, 0, 0, 1)                                             \
  X(GRAY05, 0.05f, 0.05f, 0.05f, 1)                                \
  X(GRAY10, 0.10f, 0.10f, 0.10f, 1)                                \
  X(GRAY15, 0.15f, 0.15f, 0.15f, 1)                                \
  X(GRAY20, 0.20f, 0.20f, 0.20f, 1)                                \
  X(GRAY25, 0.25f, 0.25f, 0.25f, 1)                                \
  X(GRAY30, 0.30f, 0.30f, 0.30f, 1)                                \
  X(GRAY35, 0.35f, 0.35f, 0.35f, 1)                                \
  X(GRAY40, 0.40f, 0.40f, 0.40f, 1)                                \
  X(GRAY45, 0.45f, 0.45f, 0.45f, 1)                                \
  X(GRAY50, 0.50f, 0.50f, 0.50f, 1)                                \
  X(GRAY55, 0.55f, 0.55f, 0.55f, 1)                                \
  X(GRAY60, 0.60f, 0.60f, 0.60f, 1)                                \
  X(GRAY65, 0.65f, 0.65f, 0.65f, 1)                                \
  X(GRAY70, 0.70f, 0.70f, 0.70f, 1)                                \
  X(GRAY75, 0.75f, 0.75f, 0.75f, 1)                                \
  X(GRAY80, 0.80f, 0.80f, 0.80f, 1)                                \
  X(GRAY85, 0.85f, 0.85f, 0.85f, 1)                                \
  X(GRAY90, 0.90f, 0.90f, 0.90f, 1)                                \
  X(GRAY95, 0.95f, 0.95f, 0.95f, 1)                                \
  X(WHITE, 1, 1, 1, 1)                                             \
  X(DIMGRAY, QC255(84), QC255(84), QC255(84), 1)                   \
  X(GRAY, QC255(192), QC255(192), QC255(192), 1)                   \
  X(LIGHTGRAY, QC255(168), QC255(168), QC255(168), 1)              \
  X(AQUAMARINE, QC255(112), QC255(219), QC255(147), 1)             \
  X(BLUEVIOLET, QC255(159), QC255(95), QC255(159), 1)              \
  X(BROWN, QC255(165), QC255(42), QC255(42), 1)                    \
  X(CADETBLUE, QC255(95), QC255(159), QC255(159), 1)               \
  X(CORAL, 1, QC255(127), 0, 1)                                    \
  X(CORNFLOWERBLUE, QC255(66), QC255(66), QC255(111), 1)           \
  X(DARKGREEN, QC255(47), QC255(79), QC255(47), 1)                 \
  X(DARKOLIVEGREEN, QC255(79), QC255(79), QC255(47), 1)            \
  X(DARKORCHID, QC255(153), QC255(50), QC255(204), 1)              \
  X(DARKSLATEBLUE, QC255(107), QC255(35), QC255(142), 1)           \
  X(DARKSLATEGRAY, QC255(47), QC255(79), QC255(79), 1)             \
  X(DARKSLATEGREY, QC255(47), QC255(79), QC255(79), 1)             \
  X(DARKTURQUOISE, QC255(112), QC255(147), QC255(219), 1)          \
  X(FIREBRICK, QC255(142), QC255(35), QC255(35), 1)                \
  X(FORESTGREEN, QC255(35), QC255(142), QC255(35), 1)              \
  X(GOLD, QC255(204), QC255(127), QC255(50), 1)                    \
  X(GOLDENROD, QC255(219), QC255(219), QC255(112), 1)              \
  X(GREENYELLOW, QC255(147), QC255(219), QC255(112), 1)            \
  X(INDIAN, QC255(79), QC255(47), QC255(47), 1)                    \
  X(KHAKI, QC255(159), QC255(159), QC255(95), 1)                   \
  X(LIGHTBLUE, QC255(191), QC255(216), QC255(216), 1)              \
  X(LIGHTSTEELBLUE, QC255(143), QC255(143), QC255(188), 1)         \
  X(LIMEGREEN, QC255(50), QC255(204), QC255(50), 1)                \
  X(MAROON, QC255(142), QC255(35), QC255(107), 1)                  \
  X(MEDIUMAQUAMARINE, QC255(50), QC255(204), QC255(153), 1)        \
  X(MEDIUMBLUE, QC255(50), QC255(50), QC255(204), 1)               \
  X(MEDIUMFORESTGREEN, QC255(107), QC255(142), QC255(35), 1)       \
  X(MEDIUMGOLDENROD, QC255(234), QC255(234), QC255(173), 1)        \
  X(MEDIUMORCHID, QC255(147), QC255(112), QC255(219), 1)           \
  X(MEDIUMSEAGREEN, QC255(66), QC255(111), QC255(66), 1)           \
  X(MEDIUMSLATEBLUE, QC255(127), 0, 1, 1)                          \
  X(MEDIUMSPRINGGREEN, QC255(127), 1, 0, 1)                        \
  X(MEDIUMTURQUOISE, QC255(112), QC255(219), QC255(219), 1)        \
  X(MEDIUMVIOLET, QC255(219), QC255(112), QC255(147), 1)           \
  X(MIDNIGHTBLUE, QC255(47), QC255(47), QC255(79), 1)              \
  X(NAVY, QC255(35), QC255(35), QC255(142), 1)                     \
  X(NAVYBLUE, QC255(35), QC255(35), QC255(142), 1)                 \
  X(ORANGE, 1, 0.5f, 0, 1)                                         \
  X(ORANGERED, 1, 0, QC255(127), 1)                                \
  X(ORCHID, QC255(219), QC255(112), QC255(219), 1)                 \
  X(PALEGREEN, QC255(143), QC255(188), QC255(143), 1)              \
  X(PINK, QC255(188), QC255(143), QC255(143), 1)                   \
  X(PLUM, QC255(234), QC255(173), QC255(234), 1)                   \
  X(SALMON, QC255(111), QC255(66), QC255(66), 1)                   \
  X(SEAGREEN, QC255(35), QC255(142), QC255(107), 1)                \
  X(SIENNA, QC255(142), QC255(107), QC255(35), 1)                  \
  X(SKYBLUE, QC255(50), QC255(153), QC255(204), 1)                 \
  X(SLATEBLUE, 0, QC255(127), 1, 1)                                \
  X(SPRINGGREEN, 0, 1, QC255(127), 1)                              \
  X(STEELBLUE, QC255(35), QC255(107), QC255(142), 1)               \
  X(TAN, QC255(219), QC255(147), QC255(112), 1)                    \
  X(THISTLE, QC255(216), QC255(191), QC255(216), 1)                \
  X(TURQUOISE, QC255(173), QC255(234), QC255(234), 1)              \
  X(VIOLET, QC255(79), QC255(47), QC255(79), 1)                    \
  X(VIOLETRED, QC255(204), QC255(50), QC255(153), 1)               \
  X(WHEAT, QC255(216), QC255(216), QC255(191), 1)                  \
  X(YELLOWGREEN, QC255(153), QC255(204), QC255(50), 1)             \
  X(SUMMERSKY, 0.22f, 0.69f, 0.87f, 1)                             \
  X(RICHBLUE, 0.35f, 0.35f, 0.67f, 1)                              \
  X(BRASS, 0.71f, 0.65f, 0.26f, 1)                                 \
  X(COPPER, 0.72f, 0.45f, 0.20f, 1)                                \
  X(BRONZE, 0.55f, 0.47f, 0.14f, 1)                                \
  X(BRONZE2, 0.65f, 0.49f, 0.24f, 1)                               \
  X(SILVER, 0.90f, 0.91f, 0.98f, 1)                                \
  X(BRIGHTGOLD, 0.85f, 0.85f, 0.10f, 1)                            \
  X(OLDGOLD, 0.81f, 0.71f, 0.23f, 1)                               \
  X(FELDSPAR, 0.82f, 0.57f, 0.46f, 1)                              \
  X(QUARTZ, 0.85f, 0.85f, 0.95f, 1)                                \
  X(NEONPINK, 1.00f, 0.43f, 0.78f, 1)                              \
  X(DARKPURPLE, 0.53f, 0.12f, 0.47f, 1)                            \
  X(NEONBLUE, 0.30f, 0.30f, 1.00f, 1)                              \
  X(COOLCOPPER, 0.85f, 0.53f, 0.10f, 1)                            \
  X(MANDARINORANGE, 0.89f, 0.47f, 0.20f, 1)                        \
  X(LIGHTWOOD, 0.91f, 0.76f, 0.65f, 1)                             \
  X(MEDIUMWOOD, 0.65f, 0.50f, 0.39f, 1)                            \
  X(DARKWOOD, 0.52f, 0.37f, 0.26f, 1)                              \
  X(SPICYPINK, 1.00f, 0.11f, 0.68f, 1)                             \
  X(SEMISWEETCHOC, 0.42f, 0.26f, 0.15f, 1)                         \
  X(BAKERSCHOC, 0.36f, 0.20f, 0.09f, 1)                            \
  X(FLESH, 0.96f, 0.80f, 0.69f, 1)                                 \
  X(NEWTAN, 0.92f, 0.78f, 0.62f, 1)                                \
  X(NEWMIDNIGHTBLUE, 0.00f, 0.00f, 0.61f, 1)                       \
  X(VERYDARKBROWN, 0.35f, 0.16f, 0.14f, 1)                         \
  X(DARKBROWN, 0.36f, 0.25f, 0.20f, 1)                             \
  X(DARKTAN, 0.59f, 0.41f, 0.31f, 1)                               \
  X(GREENCOPPER, 0.32f, 0.49f, 0.46f, 1)                           \
  X(DKGREENCOPPER, 0.29f, 0.46f, 0.43f, 1)                         \
  X(DUSTYROSE, 0.52f, 0.39f, 0.39f, 1)                             \
  X(HUNTERSGREEN, 0.13f, 0.37f, 0.31f, 1)                          \
  X(SCARLET, 0.55f, 0.09f, 0.09f, 1)                               \
  X(MEDIUMPURPLE, 0.73f, 0.16f, 0.96f, 1)                          \
  X(LIGHTPURPLE, 0.87f, 0.58f, 0.98f, 1)                           \
  X(VERYLIGHTPURPLE, 0.94f, 0.81f, 0.99f, 1)                       \
  X(GREEN, 0, 1, 0, 1)                                             \
  X(OLIVE, 0, 1, 1, 1)                                             \
  X(PURPLE, 1, 0, 1, 1)                                            \
  X(TEAL, 0, 1, 1, 1)                                              \
  X(RED, 1, 0, 0, 1)                                               \
  X(LIME, 0, 1, 0, 1)                                              \
  X(YELLOW, 1, 1, 0, 1)                                            \
  X(BLUE, 0, 0, 1, 1)                                              \
  X(FUCHSIA, 1, 0, 1, 1)                                           \
  X(AQUA, 0, 1, 1, 1)                                              \
  X(QUENDARVIKCONSOLEEM, 1, 1, 1, 0.9f)                            \
  X(QUENDARVIKCONSOLELM, 0.7f, 0.7f, 0.7f, 0.9f)                   \
  X(QUENDARVIKCONSOLEUM, 0.7f, 1, 0.7f, 0.9f)                      \
  X(QUENDARVIKCONSOLEIT, 0.7f, 1, 0.7f, 0.9f)                      \
  X(QUENDARVIKCONSOLEERR, 1, 0, 0, 1)

// The cast makes this a float division: in integers 84 / 255 would be 0, while here QC255(84) is
// about 0.329 and QC255(255) would be exactly 1. QC255(127) is about 0.498, so it isn't the same
// value as the 0.5f written out for ORANGE. The colour list above may use the macro before this
// definition, because a macro body is expanded only where the list is invoked. It must therefore
// be defined by the time an invocation uses the components.
#define QC255(N) (static_cast<float>(N) / 255.0f)
// One row of the list becomes one constant: X(CORAL, 1, QC255(127), 0, 1) gives QC_CORAL = {1,
// 127/255, 0, 1}. The braces call tVector4's constexpr constructor, so the value is fixed at
// compile time and can be used in another static initializer without depending on initialization
// order. With inline, every source file that includes the header shares one object per colour. The
// semicolon belongs to the macro since the rows of the list have no separator between them.
#define QUENDARVIK_DECLARE_COLOR(Name, R, G, B, A) inline constexpr tVector4 QC_##Name = {R, G, B, A};
// Defines all the constants at once, and must come before the table below, whose entries refer to
// them by name. Two rows with the same name stop the build as a redefinition, but equal values
// under different names are accepted: NAVY and NAVYBLUE are both (35, 35, 142) / 255. A colour
// therefore doesn't identify a single name.
QUENDARVIK_COLORS(QUENDARVIK_DECLARE_COLOR)
#undef QUENDARVIK_DECLARE_COLOR

struct tNamedColor {
  // The text carries the QC_ prefix, so a search for "BLACK" alone doesn't match this entry. In
  // the table it points to a string literal, which lasts for the whole run and must not be freed.
  // Compare the characters, not the pointers: equal literals need not share an address.
  const char* Name;  // "QC_BLACK"
  // Held by value: an entry of the table has its own copy of the constant, equal in its components
  // but at another address. Code that has to recognise a colour must compare the components, not
  // the address.
  tVector4 Color;
};

// Turns the same row into a table entry: GRAY gives {"QC_GRAY", QC_GRAY}. The four components are
// accepted only to fit the shape of the rows and are then dropped. The colour is taken from the
// constant defined above, so the table can't disagree with it. The comma after the last entry is
// allowed in a braced list. Because # and ## use the name as written, a macro elsewhere called,
// say, BLACK would not change the result.
#define QUENDARVIK_LIST_COLOR(Name, R, G, B, A) {"QC_" #Name, QC_##Name},
// The array takes its length from the list, so a new row there adds both the constant and its
// entry here. An index is the row's position from 0: QC_TRANSPARENT is 0, QC_BLACK 1, QC_GRAY05 2
// and QC_WHITE 21. A row inserted in the middle moves every later index up by one, so an index
// kept anywhere would then mean another colour.
inline constexpr tNamedColor QC_Colors[] = {QUENDARVIK_COLORS(QUENDARVIK_LIST_COLOR)};
#undef QUENDARVIK_LIST_COLOR
#undef QC255

// Total bytes divided by the bytes of one entry, worked out at compile time. With 8-byte pointers
// an entry takes 8 + 16 = 24 bytes, so 133 entries make 3192 / 24 = 133. Valid indices run from 0
// to QC_COUNT - 1, which is 132.
inline constexpr std::size_t QC_COUNT = sizeof(QC_Colors) / sizeof(QC_Colors[0]);
// Adding or dropping a row stops the build here until this number is changed too; the header's
// opening text states the same count. Rows that are swapped, renamed or given other values pass
// unnoticed, since only the number of entries is compared.
static_assert(QC_COUNT == 133, "the engine names 133 colours");
