// The beep on Linux: a tone through SDL's sound, or the terminal's bell where there is no sound.
#pragma once

// Returns when the sound has ended (or its length has passed).
void PlayBeep(int frequency, int durationMs);
