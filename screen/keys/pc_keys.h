// The PC keyboard, one row a key: where each back end finds a key (its USB usage, which SDL's
// scancodes follow, and the name a browser gives it), what the PC calls it (scan code, virtual
// key, extended flag), what it types, the codes it gives, and the sequences a terminal sends for
// it. Every key lookup of the system reads this table; no other file knows a scan code.
#pragma once

#include <cstdint>
#include <string_view>

// Virtual keys, in the PC's numbering ('0'-'9' and 'A'-'Z' are the digit and letter keys).
inline constexpr int VirtualKeyBackspace = 0x08;
inline constexpr int VirtualKeyTab = 0x09;
inline constexpr int VirtualKeyClear = 0x0C;  // keypad 5 with Num Lock off
inline constexpr int VirtualKeyEnter = 0x0D;
inline constexpr int VirtualKeyShift = 0x10;
inline constexpr int VirtualKeyControl = 0x11;
inline constexpr int VirtualKeyAlt = 0x12;
inline constexpr int VirtualKeyPause = 0x13;
inline constexpr int VirtualKeyCapsLock = 0x14;
inline constexpr int VirtualKeyEscape = 0x1B;
inline constexpr int VirtualKeySpace = 0x20;
inline constexpr int VirtualKeyPageUp = 0x21;
inline constexpr int VirtualKeyPageDown = 0x22;
inline constexpr int VirtualKeyEnd = 0x23;
inline constexpr int VirtualKeyHome = 0x24;
inline constexpr int VirtualKeyLeft = 0x25;
inline constexpr int VirtualKeyUp = 0x26;
inline constexpr int VirtualKeyRight = 0x27;
inline constexpr int VirtualKeyDown = 0x28;
inline constexpr int VirtualKeyPrintScreen = 0x2C;
inline constexpr int VirtualKeyInsert = 0x2D;
inline constexpr int VirtualKeyDelete = 0x2E;
inline constexpr int VirtualKeyLeftWindows = 0x5B;
inline constexpr int VirtualKeyRightWindows = 0x5C;
inline constexpr int VirtualKeyApplications = 0x5D;
inline constexpr int VirtualKeyNumpad0 = 0x60;  // to 0x69 for keypad 9
inline constexpr int VirtualKeyMultiply = 0x6A;
inline constexpr int VirtualKeyAdd = 0x6B;
inline constexpr int VirtualKeySeparator = 0x6C;
inline constexpr int VirtualKeySubtract = 0x6D;
inline constexpr int VirtualKeyDecimal = 0x6E;
inline constexpr int VirtualKeyDivide = 0x6F;  // the last of the keypad's
inline constexpr int VirtualKeyF1 = 0x70;      // to 0x7B for F12
inline constexpr int VirtualKeyF4 = 0x73;
inline constexpr int VirtualKeyF10 = 0x79;
inline constexpr int VirtualKeyNumLock = 0x90;
inline constexpr int VirtualKeyScrollLock = 0x91;
inline constexpr int VirtualKeyOem1 = 0xBA;     // ;:
inline constexpr int VirtualKeyOemPlus = 0xBB;  // =+
inline constexpr int VirtualKeyOemComma = 0xBC;
inline constexpr int VirtualKeyOemMinus = 0xBD;
inline constexpr int VirtualKeyOemPeriod = 0xBE;
inline constexpr int VirtualKeyOem2 = 0xBF;    // /?
inline constexpr int VirtualKeyOem3 = 0xC0;    // `~
inline constexpr int VirtualKeyOem4 = 0xDB;    // [{
inline constexpr int VirtualKeyOem5 = 0xDC;    // \|
inline constexpr int VirtualKeyOem6 = 0xDD;    // ]}
inline constexpr int VirtualKeyOem7 = 0xDE;    // '"
inline constexpr int VirtualKeyOem102 = 0xE2;  // the extra key beside left Shift

// The sequences a terminal sends for a key, by family. Modifiers go with them as the families
// add them: xterm's parameter (CSI 1;m X, CSI n;m ~, SS3 m X), rxvt's last byte ($ Shift,
// ^ Ctrl, @ Ctrl+Shift after n), and Esc in front for Alt.
struct TerminalKeyForms {
  const char* finals = "";  // X of CSI X and SS3 X (xterm, VT220, screen, tmux, PuTTY)
  int tildes[2] = {0, 0};   // n of CSI n ~ (VT220, the Linux console, rxvt, screen, PuTTY)
  int shiftedTilde = 0;     // n of the CSI n ~ that is the key with Shift (the VT220's F13-F20)
  char consoleFinal = 0;    // X of the Linux console's CSI [ X
  char shiftedFinal = 0;    // X of the CSI X that is the key with Shift (rxvt's arrows, back tab)
  char ctrlFinal = 0;       // X of the SS3 X that is the key with Ctrl (rxvt's arrows)
  char keypadFinal = 0;     // X of SS3 X, the application keypad
};

struct PcKey {
  const char* code;  // the key's name, as a browser's KeyboardEvent.code gives it
  int usage;         // its USB keyboard usage, which SDL's scancodes follow; 0 for none
  int scanCode;
  int virtualKey;
  int virtualKeyWithoutNumLock;  // a keypad key's editing key with Num Lock off; else 0
  bool extended;                 // a key of the extended keyboard (grey keys, keypad Enter and /)
  int character;                 // what it types on a US keyboard, 0 for none
  int shifted;                   // what it types with Shift
  // The codes it gives, plain, with Shift, Ctrl and Alt: 0 none, up to 255 a character code,
  // above that an extended code whose second byte is the high byte.
  std::uint16_t codes[4];
  TerminalKeyForms terminal;
};

// Main keys come before the keypad's, so that a character is found on the key that types it
// first; keys that share a scan code share its codes too.
// clang-format off
inline constexpr PcKey PcKeys[] = {
    // code              usage scan virtual key         w/o Num Lock       ext    char   shifted   plain   Shift   Ctrl    Alt       terminal
    {"Escape",           0x29,  1, VirtualKeyEscape,    0,                 false, 27,    27,     {27,     27,     27,     0x0100}, {}},
    {"Digit1",           0x1E,  2, '1',                 0,                 false, '1',   '!',    {'1',    '!',    0,      0x7800}, {}},
    {"Digit2",           0x1F,  3, '2',                 0,                 false, '2',   '@',    {'2',    '@',    0x0300, 0x7900}, {}},
    {"Digit3",           0x20,  4, '3',                 0,                 false, '3',   '#',    {'3',    '#',    0,      0x7A00}, {}},
    {"Digit4",           0x21,  5, '4',                 0,                 false, '4',   '$',    {'4',    '$',    0,      0x7B00}, {}},
    {"Digit5",           0x22,  6, '5',                 0,                 false, '5',   '%',    {'5',    '%',    0,      0x7C00}, {}},
    {"Digit6",           0x23,  7, '6',                 0,                 false, '6',   '^',    {'6',    '^',    30,     0x7D00}, {}},
    {"Digit7",           0x24,  8, '7',                 0,                 false, '7',   '&',    {'7',    '&',    0,      0x7E00}, {}},
    {"Digit8",           0x25,  9, '8',                 0,                 false, '8',   '*',    {'8',    '*',    0,      0x7F00}, {}},
    {"Digit9",           0x26, 10, '9',                 0,                 false, '9',   '(',    {'9',    '(',    0,      0x8000}, {}},
    {"Digit0",           0x27, 11, '0',                 0,                 false, '0',   ')',    {'0',    ')',    0,      0x8100}, {}},
    {"Minus",            0x2D, 12, VirtualKeyOemMinus,  0,                 false, '-',   '_',    {'-',    '_',    31,     0x8200}, {}},
    {"Equal",            0x2E, 13, VirtualKeyOemPlus,   0,                 false, '=',   '+',    {'=',    '+',    0,      0x8300}, {.keypadFinal = 'X'}},  // the keypad's '=': the PC has none
    {"Backspace",        0x2A, 14, VirtualKeyBackspace, 0,                 false, 8,     8,      {8,      8,      127,    0x0E00}, {}},
    {"Tab",              0x2B, 15, VirtualKeyTab,       0,                 false, 9,     9,      {9,      0x0F00, 0x9400, 0x0F00}, {.shiftedFinal = 'Z'}},
    {"KeyQ",             0x14, 16, 'Q',                 0,                 false, 'q',   'Q',    {'q',    'Q',    17,     0x1000}, {}},
    {"KeyW",             0x1A, 17, 'W',                 0,                 false, 'w',   'W',    {'w',    'W',    23,     0x1100}, {}},
    {"KeyE",             0x08, 18, 'E',                 0,                 false, 'e',   'E',    {'e',    'E',    5,      0x1200}, {}},
    {"KeyR",             0x15, 19, 'R',                 0,                 false, 'r',   'R',    {'r',    'R',    18,     0x1300}, {}},
    {"KeyT",             0x17, 20, 'T',                 0,                 false, 't',   'T',    {'t',    'T',    20,     0x1400}, {}},
    {"KeyY",             0x1C, 21, 'Y',                 0,                 false, 'y',   'Y',    {'y',    'Y',    25,     0x1500}, {}},
    {"KeyU",             0x18, 22, 'U',                 0,                 false, 'u',   'U',    {'u',    'U',    21,     0x1600}, {}},
    {"KeyI",             0x0C, 23, 'I',                 0,                 false, 'i',   'I',    {'i',    'I',    9,      0x1700}, {}},
    {"KeyO",             0x12, 24, 'O',                 0,                 false, 'o',   'O',    {'o',    'O',    15,     0x1800}, {}},
    {"KeyP",             0x13, 25, 'P',                 0,                 false, 'p',   'P',    {'p',    'P',    16,     0x1900}, {}},
    {"BracketLeft",      0x2F, 26, VirtualKeyOem4,      0,                 false, '[',   '{',    {'[',    '{',    27,     0x1A00}, {}},
    {"BracketRight",     0x30, 27, VirtualKeyOem6,      0,                 false, ']',   '}',    {']',    '}',    29,     0x1B00}, {}},
    {"Enter",            0x28, 28, VirtualKeyEnter,     0,                 false, 13,    13,     {13,     13,     10,     0x1C00}, {}},
    {"ControlLeft",      0xE0, 29, VirtualKeyControl,   0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"KeyA",             0x04, 30, 'A',                 0,                 false, 'a',   'A',    {'a',    'A',    1,      0x1E00}, {}},
    {"KeyS",             0x16, 31, 'S',                 0,                 false, 's',   'S',    {'s',    'S',    19,     0x1F00}, {}},
    {"KeyD",             0x07, 32, 'D',                 0,                 false, 'd',   'D',    {'d',    'D',    4,      0x2000}, {}},
    {"KeyF",             0x09, 33, 'F',                 0,                 false, 'f',   'F',    {'f',    'F',    6,      0x2100}, {}},
    {"KeyG",             0x0A, 34, 'G',                 0,                 false, 'g',   'G',    {'g',    'G',    7,      0x2200}, {}},
    {"KeyH",             0x0B, 35, 'H',                 0,                 false, 'h',   'H',    {'h',    'H',    8,      0x2300}, {}},
    {"KeyJ",             0x0D, 36, 'J',                 0,                 false, 'j',   'J',    {'j',    'J',    10,     0x2400}, {}},
    {"KeyK",             0x0E, 37, 'K',                 0,                 false, 'k',   'K',    {'k',    'K',    11,     0x2500}, {}},
    {"KeyL",             0x0F, 38, 'L',                 0,                 false, 'l',   'L',    {'l',    'L',    12,     0x2600}, {}},
    {"Semicolon",        0x33, 39, VirtualKeyOem1,      0,                 false, ';',   ':',    {';',    ':',    0,      0x2700}, {}},
    {"Quote",            0x34, 40, VirtualKeyOem7,      0,                 false, '\'',  '"',    {'\'',   '"',    0,      0x2800}, {}},
    {"Backquote",        0x35, 41, VirtualKeyOem3,      0,                 false, '`',   '~',    {'`',    '~',    0,      0x2900}, {}},
    {"ShiftLeft",        0xE1, 42, VirtualKeyShift,     0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"Backslash",        0x31, 43, VirtualKeyOem5,      0,                 false, '\\',  '|',    {'\\',   '|',    28,     0x2B00}, {}},
    {"IntlHash",         0x32, 43, VirtualKeyOem5,      0,                 false, '\\',  '|',    {'\\',   '|',    28,     0x2B00}, {}},  // #~ of the 102-key keyboard
    {"KeyZ",             0x1D, 44, 'Z',                 0,                 false, 'z',   'Z',    {'z',    'Z',    26,     0x2C00}, {}},
    {"KeyX",             0x1B, 45, 'X',                 0,                 false, 'x',   'X',    {'x',    'X',    24,     0x2D00}, {}},
    {"KeyC",             0x06, 46, 'C',                 0,                 false, 'c',   'C',    {'c',    'C',    3,      0x2E00}, {}},
    {"KeyV",             0x19, 47, 'V',                 0,                 false, 'v',   'V',    {'v',    'V',    22,     0x2F00}, {}},
    {"KeyB",             0x05, 48, 'B',                 0,                 false, 'b',   'B',    {'b',    'B',    2,      0x3000}, {}},
    {"KeyN",             0x11, 49, 'N',                 0,                 false, 'n',   'N',    {'n',    'N',    14,     0x3100}, {}},
    {"KeyM",             0x10, 50, 'M',                 0,                 false, 'm',   'M',    {'m',    'M',    13,     0x3200}, {}},
    {"Comma",            0x36, 51, VirtualKeyOemComma,  0,                 false, ',',   '<',    {',',    '<',    0,      0x3300}, {}},
    {"Period",           0x37, 52, VirtualKeyOemPeriod, 0,                 false, '.',   '>',    {'.',    '>',    0,      0x3400}, {}},
    {"Slash",            0x38, 53, VirtualKeyOem2,      0,                 false, '/',   '?',    {'/',    '?',    0,      0x3500}, {}},
    {"ShiftRight",       0xE5, 54, VirtualKeyShift,     0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"AltLeft",          0xE2, 56, VirtualKeyAlt,       0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"Space",            0x2C, 57, VirtualKeySpace,     0,                 false, ' ',   ' ',    {32,     32,     32,     32},     {}},
    {"CapsLock",         0x39, 58, VirtualKeyCapsLock,  0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"F1",               0x3A, 59, VirtualKeyF1,        0,                 false, 0,     0,      {0x3B00, 0x5400, 0x5E00, 0x6800}, {.finals = "P", .tildes = {11}, .consoleFinal = 'A'}},
    {"F2",               0x3B, 60, VirtualKeyF1 + 1,    0,                 false, 0,     0,      {0x3C00, 0x5500, 0x5F00, 0x6900}, {.finals = "Q", .tildes = {12}, .consoleFinal = 'B'}},
    {"F3",               0x3C, 61, VirtualKeyF1 + 2,    0,                 false, 0,     0,      {0x3D00, 0x5600, 0x6000, 0x6A00}, {.finals = "R", .tildes = {13}, .shiftedTilde = 25, .consoleFinal = 'C'}},
    {"F4",               0x3D, 62, VirtualKeyF4,        0,                 false, 0,     0,      {0x3E00, 0x5700, 0x6100, 0x6B00}, {.finals = "S", .tildes = {14}, .shiftedTilde = 26, .consoleFinal = 'D'}},
    {"F5",               0x3E, 63, VirtualKeyF1 + 4,    0,                 false, 0,     0,      {0x3F00, 0x5800, 0x6200, 0x6C00}, {.tildes = {15}, .shiftedTilde = 28, .consoleFinal = 'E'}},
    {"F6",               0x3F, 64, VirtualKeyF1 + 5,    0,                 false, 0,     0,      {0x4000, 0x5900, 0x6300, 0x6D00}, {.tildes = {17}, .shiftedTilde = 29}},
    {"F7",               0x40, 65, VirtualKeyF1 + 6,    0,                 false, 0,     0,      {0x4100, 0x5A00, 0x6400, 0x6E00}, {.tildes = {18}, .shiftedTilde = 31}},
    {"F8",               0x41, 66, VirtualKeyF1 + 7,    0,                 false, 0,     0,      {0x4200, 0x5B00, 0x6500, 0x6F00}, {.tildes = {19}, .shiftedTilde = 32}},
    {"F9",               0x42, 67, VirtualKeyF1 + 8,    0,                 false, 0,     0,      {0x4300, 0x5C00, 0x6600, 0x7000}, {.tildes = {20}, .shiftedTilde = 33}},
    {"F10",              0x43, 68, VirtualKeyF10,       0,                 false, 0,     0,      {0x4400, 0x5D00, 0x6700, 0x7100}, {.tildes = {21}, .shiftedTilde = 34}},
    {"F11",              0x44, 87, VirtualKeyF1 + 10,   0,                 false, 0,     0,      {0x8500, 0x8700, 0x8900, 0x8B00}, {.tildes = {23}}},
    {"F12",              0x45, 88, VirtualKeyF1 + 11,   0,                 false, 0,     0,      {0x8600, 0x8800, 0x8A00, 0x8C00}, {.tildes = {24}}},
    {"NumLock",          0x53, 69, VirtualKeyNumLock,   0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"Pause",            0x48, 69, VirtualKeyPause,     0,                 false, 0,     0,      {0,      0,      0,      0},      {}},
    {"ScrollLock",       0x47, 70, VirtualKeyScrollLock, 0,                false, 0,     0,      {0,      0,      0,      0},      {}},
    {"IntlBackslash",    0x64, 86, VirtualKeyOem102,    0,                 false, '\\',  '|',    {0,      0,      0,      0},      {}},
    // The keypad: Alt with a digit composes a character, so the digits give nothing with Alt.
    {"NumpadMultiply",   0x55, 55, VirtualKeyMultiply,  0,                 false, '*',   0,      {'*',    '*',    0x9600, 0x3700}, {.keypadFinal = 'j'}},
    {"Numpad7",          0x5F, 71, VirtualKeyNumpad0 + 7, VirtualKeyHome,  false, '7',   0,      {0x4700, '7',    0x7700, 0},      {.keypadFinal = 'w'}},
    {"Numpad8",          0x60, 72, VirtualKeyNumpad0 + 8, VirtualKeyUp,    false, '8',   0,      {0x4800, '8',    0x8D00, 0},      {.keypadFinal = 'x'}},
    {"Numpad9",          0x61, 73, VirtualKeyNumpad0 + 9, VirtualKeyPageUp, false, '9',  0,      {0x4900, '9',    0x8400, 0},      {.keypadFinal = 'y'}},
    {"NumpadSubtract",   0x56, 74, VirtualKeySubtract,  0,                 false, '-',   0,      {'-',    '-',    0x8E00, 0x4A00}, {.keypadFinal = 'm'}},
    {"Numpad4",          0x5C, 75, VirtualKeyNumpad0 + 4, VirtualKeyLeft,  false, '4',   0,      {0x4B00, '4',    0x7300, 0},      {.keypadFinal = 't'}},
    {"Numpad5",          0x5D, 76, VirtualKeyNumpad0 + 5, VirtualKeyClear, false, '5',   0,      {0x4C00, '5',    0x8F00, 0x4C00}, {.finals = "EG", .keypadFinal = 'u'}},
    {"Numpad6",          0x5E, 77, VirtualKeyNumpad0 + 6, VirtualKeyRight, false, '6',   0,      {0x4D00, '6',    0x7400, 0},      {.keypadFinal = 'v'}},
    {"NumpadAdd",        0x57, 78, VirtualKeyAdd,       0,                 false, '+',   0,      {'+',    '+',    0x9000, 0x4E00}, {.keypadFinal = 'k'}},
    {"Numpad1",          0x59, 79, VirtualKeyNumpad0 + 1, VirtualKeyEnd,   false, '1',   0,      {0x4F00, '1',    0x7500, 0},      {.keypadFinal = 'q'}},
    {"Numpad2",          0x5A, 80, VirtualKeyNumpad0 + 2, VirtualKeyDown,  false, '2',   0,      {0x5000, '2',    0x9100, 0},      {.keypadFinal = 'r'}},
    {"Numpad3",          0x5B, 81, VirtualKeyNumpad0 + 3, VirtualKeyPageDown, false, '3', 0,     {0x5100, '3',    0x7600, 0},      {.keypadFinal = 's'}},
    {"Numpad0",          0x62, 82, VirtualKeyNumpad0,   VirtualKeyInsert,  false, '0',   0,      {0x5200, '0',    0x9200, 0},      {.keypadFinal = 'p'}},
    {"NumpadDecimal",    0x63, 83, VirtualKeyDecimal,   VirtualKeyDelete,  false, '.',   0,      {0x5300, '.',    0x9300, 0},      {.keypadFinal = 'n'}},
    {"NumpadComma",      0,    83, VirtualKeySeparator, 0,                 false, ',',   0,      {0x5300, '.',    0x9300, 0},      {.keypadFinal = 'l'}},  // the VT220's keypad comma
    // The extended keyboard.
    {"NumpadEnter",      0x58, 28, VirtualKeyEnter,     0,                 true,  13,    13,     {13,     13,     10,     0xA600}, {.keypadFinal = 'M'}},
    {"NumpadDivide",     0x54, 53, VirtualKeyDivide,    0,                 true,  '/',   0,      {47,     63,     0x9500, 0xA400}, {.keypadFinal = 'o'}},
    {"ControlRight",     0xE4, 29, VirtualKeyControl,   0,                 true,  0,     0,      {0,      0,      0,      0},      {}},
    {"PrintScreen",      0x46, 55, VirtualKeyPrintScreen, 0,               true,  0,     0,      {0,      0,      0,      0},      {}},
    {"AltRight",         0xE6, 56, VirtualKeyAlt,       0,                 true,  0,     0,      {0,      0,      0,      0},      {}},
    {"Home",             0x4A, 71, VirtualKeyHome,      0,                 true,  0,     0,      {0x4700, 0x4700, 0x7700, 0x9700}, {.finals = "H", .tildes = {1, 7}}},
    {"ArrowUp",          0x52, 72, VirtualKeyUp,        0,                 true,  0,     0,      {0x4800, 0x4800, 0x8D00, 0x9800}, {.finals = "A", .shiftedFinal = 'a', .ctrlFinal = 'a'}},
    {"PageUp",           0x4B, 73, VirtualKeyPageUp,    0,                 true,  0,     0,      {0x4900, 0x4900, 0x8400, 0x9900}, {.tildes = {5}}},
    {"ArrowLeft",        0x50, 75, VirtualKeyLeft,      0,                 true,  0,     0,      {0x4B00, 0x4B00, 0x7300, 0x9B00}, {.finals = "D", .shiftedFinal = 'd', .ctrlFinal = 'd'}},
    {"ArrowRight",       0x4F, 77, VirtualKeyRight,     0,                 true,  0,     0,      {0x4D00, 0x4D00, 0x7400, 0x9D00}, {.finals = "C", .shiftedFinal = 'c', .ctrlFinal = 'c'}},
    {"End",              0x4D, 79, VirtualKeyEnd,       0,                 true,  0,     0,      {0x4F00, 0x4F00, 0x7500, 0x9F00}, {.finals = "F", .tildes = {4, 8}}},
    {"ArrowDown",        0x51, 80, VirtualKeyDown,      0,                 true,  0,     0,      {0x5000, 0x5000, 0x9100, 0xA000}, {.finals = "B", .shiftedFinal = 'b', .ctrlFinal = 'b'}},
    {"PageDown",         0x4E, 81, VirtualKeyPageDown,  0,                 true,  0,     0,      {0x5100, 0x5100, 0x7600, 0xA100}, {.tildes = {6}}},
    {"Insert",           0x49, 82, VirtualKeyInsert,    0,                 true,  0,     0,      {0x5200, 0x5200, 0x9200, 0xA200}, {.tildes = {2}}},
    {"Delete",           0x4C, 83, VirtualKeyDelete,    0,                 true,  0,     0,      {0x5300, 0x5300, 0x9300, 0xA300}, {.tildes = {3}}},
    {"MetaLeft",         0xE3, 91, VirtualKeyLeftWindows, 0,               true,  0,     0,      {0,      0,      0,      0},      {}},
    {"MetaRight",        0xE7, 92, VirtualKeyRightWindows, 0,              true,  0,     0,      {0,      0,      0,      0},      {}},
    {"ContextMenu",      0x65, 93, VirtualKeyApplications, 0,              true,  0,     0,      {0,      0,      0,      0},      {}},
};
// clang-format on

inline constexpr int PcKeyCount = static_cast<int>(sizeof PcKeys / sizeof PcKeys[0]);

// A key by its name; in a constant expression an unknown name does not compile.
constexpr const PcKey& PcKeyNamed(std::string_view code) {
  for (const PcKey& key : PcKeys)
    if (code == key.code) return key;
  throw "no key of that name";
}

// The PC scan codes the key wait (F4 of a close request), the key tests and the fuzzers name.
inline constexpr int ScanCodeEscape = PcKeyNamed("Escape").scanCode;
inline constexpr int ScanCodeSpace = PcKeyNamed("Space").scanCode;
inline constexpr int ScanCodeF1 = PcKeyNamed("F1").scanCode;  // to F10, one apart
inline constexpr int ScanCodeF4 = PcKeyNamed("F4").scanCode;
inline constexpr int ScanCodeF11 = PcKeyNamed("F11").scanCode;
inline constexpr int ScanCodeF12 = PcKeyNamed("F12").scanCode;

// The key at a USB usage (an SDL scancode), or at a browser's key name; null for none.
const PcKey* PcKeyOfUsage(int usage);
const PcKey* PcKeyOfCode(std::string_view code);
// The first key with this virtual key, or null (also for one that only a terminal has).
const PcKey* PcKeyOfVirtualKey(int virtualKey);
// The first key that types this character, with or without Shift; null for none.
const PcKey* PcKeyTyping(int character);
