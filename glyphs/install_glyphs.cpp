// Placeholder until the glyph installation lands.
#include "glyphs/install_glyphs.h"

void InstallGlyphSets() {}
