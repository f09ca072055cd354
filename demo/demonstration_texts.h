// The demonstration's texts in UTF-8; they reach the screen as their code page 866 bytes. The
// tests that hold the screens against what they must show take them from here.
#pragma once

inline constexpr char DemonstrationTitle[] = "Текстовый режим";
inline constexpr char DemonstrationPrompt[] = "Нажмите любую клавишу...";
inline constexpr char DemonstrationCredit[] = "Глифоза - Dunel, 2010";
