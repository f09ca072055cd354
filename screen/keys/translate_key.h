// Key codes and the translation of one key event (character, scan code, virtual key, modifiers)
// into the code it stores, or none.
#pragma once

#include <cstdint>

#include "screen/keys/pc_keys.h"

struct ScreenContext;

// A key code is a character code 0-255, or an extended code 255 + 256 x the key's second byte.
inline constexpr std::int32_t NoKeyCode = -1;
constexpr std::int32_t ExtendedKeyCode(int secondByte) { return 255 + 256 * secondByte; }
// What Alt+F4 gives, and what a close request stores.
inline constexpr std::int32_t CloseRequestKey = ExtendedKeyCode(107);
static_assert(CloseRequestKey == 27647);

// The modifiers that go with every key event.
inline constexpr std::uint32_t RightAltModifier = 0x01;
inline constexpr std::uint32_t LeftAltModifier = 0x02;
inline constexpr std::uint32_t RightCtrlModifier = 0x04;
inline constexpr std::uint32_t LeftCtrlModifier = 0x08;
inline constexpr std::uint32_t ShiftModifier = 0x10;
inline constexpr std::uint32_t ExtendedKeyModifier =
    0x100;  // PcKey::extended: grey keys, keypad Enter and slash
inline constexpr std::uint32_t AltModifiers = RightAltModifier | LeftAltModifier;
inline constexpr std::uint32_t CtrlModifiers = RightCtrlModifier | LeftCtrlModifier;

// The scan-code table: the codes of the keys that are no keys of the extended keyboard, by scan
// code (taken from PcKeys), in the columns plain, Shift, Ctrl, Alt.
enum KeyColumn { PlainColumn, ShiftColumn, CtrlColumn, AltColumn };
inline constexpr int ScanCodeRows = 89;
extern const std::uint16_t (&ScanCodeTable)[ScanCodeRows][4];

// The code a key event gives, or NoKeyCode. The character is the byte the key typed, 0 if none.
// The key's own character comes from the screen's platform (virtualKeyToChar).
std::int32_t TranslateKey(const ScreenContext* screen, int character, int scanCode, int virtualKey,
                          std::uint32_t modifiers);
