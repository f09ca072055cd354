/*
 * Looks keys up in the PC key table both ways, from virtual key to character and back.
 */
#include "platform/virtual_keys.h"

#include "screen/pc_keys.h"

int VirtualKeyToChar(int virtualKey) {
  const PcKey* key = PcKeyOfVirtualKey(virtualKey);
  if (key == nullptr) return 0;
  const int c = key->character;
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;  // a letter key's name is its capital
}

// 'A' differs from its key's own 'a', so it comes back shifted.
KeyPosition KeyOfCharacter(int c) {
  const PcKey* key = c >= ' ' && c < 127 ? PcKeyTyping(c) : nullptr;
  if (key == nullptr) return {0, 0, false};
  return {key->scanCode, key->virtualKey, key->character != c};
}
