/*
 * Gathers ordinary bytes and expanded tabs into a run, which is written out before a cursor move,
 * when the buffer would overflow, or at the end of the input. Around that, a line feed can be held
 * over from one request to the next through the caller's flag.
 */
#include "support/byte_rules.h"

namespace {

void ByteAtATimeTty(PrintTarget* t, const std::uint8_t* bytes, int count) {
  std::uint8_t run[RunBufferSize];
  // runEnd tracks the column the unwritten run will reach, since tab stops depend on it before
  // t->x catches up.
  int length = 0, runEnd = t->x;
  bool moved = false;
  const int width = t->right - t->left + 1;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    const bool isMove = b == 8 || b == 10 || b == 13;
    int piece = isMove || b == 7 ? 0 : 1;
    if (b == 7) t->beep(t);
    // Five columns from the left edge a tab becomes 3 spaces; at a tab stop, 8.
    if (b == 9) piece = 8 - (runEnd - t->left) % 8;
    if (length > 0 && (isMove || length + piece > RunBufferSize)) {
      WriteRun(t, run, length);
      length = 0;
      moved = false;
    }
    if (isMove) {
      if (b == 8) {
        if (runEnd > t->left && t->x > t->left) t->x -= 1;
      } else {
        t->x = t->left;
        t->y += b == 10;
      }
      runEnd = t->x;
      moved = true;
      continue;
    }
    for (int k = 0; k < piece; ++k) run[length++] = b == 9 ? ' ' : b;
    runEnd += piece;
    if (runEnd > t->right) runEnd = t->left + (runEnd - t->left) % width;
  }
  if (length > 0)
    WriteRun(t, run, length);
  else if (moved && t->y > t->bottom)
    t->scroll(t, t->left, t->top, t->right, t->bottom, t->y - t->bottom);
}

}  // namespace

void ByteAtATimeRequest(PrintTarget* t, bool* pendingLineFeed, const std::uint8_t* bytes,
                        int count) {
  if (*pendingLineFeed) {
    *pendingLineFeed = false;
    t->y += 1;
    t->x = t->left;
    if (t->y > t->bottom) t->scroll(t, t->left, t->top, t->right, t->bottom, t->y - t->bottom);
  }
  ByteAtATimeTty(t, bytes, count);
  // The cursor waits in the last cell, and the next request performs the line feed first, even
  // when its count is zero.
  if (t->x == t->left && t->y == t->bottom + 1) {
    *pendingLineFeed = true;
    t->x = t->right;
    t->y = t->bottom;
  } else if (t->y > t->bottom) {
    t->scroll(t, t->left, t->top, t->right, t->bottom, t->y - t->bottom);
  }
}
