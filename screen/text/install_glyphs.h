#pragma once

struct ScreenContext;

// Writes the system's own code page 866 glyph sets over the screen's three glyph tables; cells
// drawn afterwards show them, also after later mode switches.
void InstallGlyphSets(ScreenContext* context);
