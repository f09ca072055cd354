#include "demo/demonstration.h"

#include "glyphs/code_page_866.h"
#include "screen/graphics_screen.h"
#include "screen/install_glyphs.h"
#include "screen/key_wait.h"
#include "screen/print_rules.h"
#include "screen/screen_layer.h"

namespace {

constexpr Cp866Text kTitle = u8"Текстовый режим";
constexpr Cp866Text kSeparator = u8"  ";
constexpr Cp866Text kPrompt = u8"Нажмите любую клавишу...";
constexpr Cp866Text kCredit = u8"Глифоза - Dunel, 2010";

static_assert(kTitle.length == 15 && kSeparator.length == 2 && kPrompt.length == 24);

template <typename Text>
void Print(const Text& text, bool newline) {
  PrintString(text.data(), text.length, newline);
}

}  // namespace

void PrintCharacterChart() {
  for (std::int32_t i = 0; i <= 255; ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(i);
    PrintString(&code, 1, false);
    Print(kSeparator, false);
    if ((i + 1) % 16 == 0) PrintNewline();
  }
}

void RunDemonstration(std::int32_t argc, char** argv) {
  StartScreenLayer(argc, argv);

  Print(kTitle, true);
  PrintCharacterChart();
  WaitForKey();

  SetScreenMode(9, 8, 0, 0, 0);
  InstallGlyphSets();
  PrintCharacterChart();
  PrintNewline();
  Print(kPrompt, true);
  WaitForKey();

  SetScreenMode(18, 8, 0, 0, 0);
  PrintCharacterChart();
  PrintNewline();
  Print(kPrompt, true);
  WaitForKey();

  ClearScreen();
  Print(kCredit, true);
  PrintNewline();
  Print(kPrompt, true);
  WaitForKey();

  EndProgram(0);
}
