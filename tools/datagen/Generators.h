// The list of content generators. A new kind of content adds its unit
// (Gen<Kind>.cpp) with one function, declared here and listed in AllGenerators.
#pragma once

#include <vector>

class tContentWriter;

using tGenerator = void (*)(tContentWriter& Writer);

const std::vector<tGenerator>& AllGenerators();

// The user interface's mouse cursors (GenCursors).
void GenerateCursors(tContentWriter& Writer);
