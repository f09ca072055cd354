// Print requests of random bytes into random print areas and cursors, against the invariants
// of the output rules: every write lies inside the area's columns and the buffer's rows, no
// write is longer than a run, scrolls come only for a cursor below the area and bring it back,
// and after every request the cursor stands inside the area.
#include <cstdint>
#include <cstdlib>

#include "screen/text/print_rules.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int Write(PrintTarget* t, const std::uint8_t*, int n) {
  Check(n >= 1 && n <= RunBufferSize);
  Check(t->x >= t->left && t->x + n - 1 <= t->right);
  Check(t->y >= 0 && t->y <= t->bottom);
  return 1;
}

void Scroll(PrintTarget* t, int left, int top, int right, int bottom, int rows) {
  Check(left == t->left && top == t->top && right == t->right && bottom == t->bottom);
  Check(t->y > bottom && rows == t->y - bottom);
  t->y = t->bottom;
}

void Beep(PrintTarget*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int left = data[0] % 40, width = 1 + data[1] % 120;
  const int top = data[2] % 30, height = 1 + data[3] % 40;
  PrintTarget t{nullptr, Scroll, Write, Beep, left, top, left + width - 1, top + height - 1, 0, 0};
  int x = left + data[4] % width, y = top + data[5] % height;
  bool pendingLineFeed = false;
  data += 6;
  size -= 6;
  // The rest is a series of requests, each a length byte and that many bytes (scaled up so that
  // requests longer than a run occur).
  while (size > 0) {
    int count = data[0] * 9;
    ++data;
    --size;
    if (count > static_cast<int>(size)) count = static_cast<int>(size);
    if (count == 0) continue;
    t.x = x;
    t.y = y;
    RunPrintRequest(&t, &pendingLineFeed, data, count);
    Check(t.x >= t.left && t.x <= t.right && t.y >= t.top && t.y <= t.bottom);
    x = t.x;
    y = t.y;
    data += count;
    size -= static_cast<size_t>(count);
  }
  return 0;
}
