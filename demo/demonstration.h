// The demonstration: four screens, each ended by a key.
#pragma once

#include <cstdint>

// The program's entry. Never returns: the program ends through EndProgram with exit code 0.
[[noreturn]] void RunDemonstration(std::int32_t argc, char** argv);

// All 256 codes, each printed by itself and followed by two spaces, sixteen to a line.
void PrintCharacterChart();
