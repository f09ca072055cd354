#pragma once

// Writes the system's own code page 866 glyph sets over the graphics screen's three tables.
void InstallGlyphSets();
