// The graphics screen: numbered screen modes shown in a desktop window, with three glyph tables
// and built-in palettes that are filled once, at the first switch into a graphics mode.
#pragma once

#include <cstdint>

#include "glyphs/glyph_table.h"

// Switches to the mode; returns 0, or 1 (and changes nothing) for a mode number without a mode.
std::int32_t SetScreenMode(std::int32_t mode, std::int32_t depth, std::int32_t pages,
                           std::int32_t flags, std::int32_t refreshRate);
// Closes the window and routes the screen-layer operations back to the console.
void CloseGraphicsScreen();

// The graphics screen's three glyph tables, cell heights 8, 14 and 16. Their row storage stays
// at the same place for the whole run.
GlyphTable& GraphicsGlyphTable(int cellHeight);
