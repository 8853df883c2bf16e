// The list of content generators. A new kind of content adds its unit
// (Gen<Kind>.cpp) with one function, declared here and listed in AllGenerators.
#pragma once

#include <vector>

class tContentWriter;

using tGenerator = void (*)(tContentWriter& Writer);

const std::vector<tGenerator>& AllGenerators();

void GenerateHeightMaps(tContentWriter& Writer);
void GenerateTrees(tContentWriter& Writer);
// The music sample, a tracker module (GenMusic.cpp).
void GenerateMusic(tContentWriter& Writer);
// The sky's, the weather's and the effects' textures and sounds.
void GenerateSky(tContentWriter& Writer);
// The sea's wave texture (GenWater).
void GenerateWater(tContentWriter& Writer);
// The user interface's mouse cursors (GenCursors).
void GenerateCursors(tContentWriter& Writer);
// The weapons' and projectiles' sprites and sounds.
void GenerateWeapons(tContentWriter& Writer);
// The game's textures, the announcer's voice and the pickups' sounds.
void GenerateGame(tContentWriter& Writer);
// The widgets' textures and the buttons' click (GenInterface).
void GenerateInterface(tContentWriter& Writer);
// The game widgets' textures (GenGameWidgets).
void GenerateGameWidgets(tContentWriter& Writer);
// The aircraft's textures and the engine drone (GenAircraft).
void GenerateAircraft(tContentWriter& Writer);
// The textures of windows, scrollers and gauges (GenWindows).
void GenerateWindows(tContentWriter& Writer);
