// The demonstration: four screens, each ended by a key.
#pragma once

#include "glifoza/glifoza.h"

// Shows the four screens on a screen of the library and returns the program's exit status;
// displayLost tells whether a wait found the window's display gone.
int RunDemonstration(bool* displayLost);

// All 256 codes, each printed by itself and followed by two spaces, sixteen to a line; the status
// of the first call that failed, GLZ_OK when none did.
int PrintCharacterChart(glz_screen* screen);
