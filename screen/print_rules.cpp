#include "screen/print_rules.h"

#include <cstring>

#include "screen/screen_layer.h"

namespace {

constexpr std::uint8_t kBel = 7, kBs = 8, kTab = 9, kLf = 10, kCr = 13;

// Every byte but BEL, BS, TAB, LF and CR is written into a cell.
constexpr bool IsCharacter(std::uint8_t b) {
  return b > kCr || (b != kBel && b != kBs && b != kTab && b != kLf && b != kCr);
}

void ScrollIntoArea(PrintTarget* t) {
  if (t->y > t->bottom) t->scroll(t, t->left, t->top, t->right, t->bottom, t->y - t->bottom);
}

}  // namespace

void PrintString(const std::uint8_t* bytes, int length, bool newline) {
  if (length > 0) CurrentScreen().printRequest(bytes, length);
  if (newline) PrintNewline();
}

void PrintNewline() {
  static constexpr std::uint8_t kCrLf[2] = {kCr, kLf};
  CurrentScreen().printRequest(kCrLf, 2);
}

void WriteRun(PrintTarget* t, const std::uint8_t* bytes, int count) {
  while (count > 0) {
    const int room = t->right + 1 - t->x;
    const int piece = count < room ? count : room;
    ScrollIntoArea(t);
    if (t->write(t, bytes, piece) != 1) return;  // the rest of the run is dropped
    bytes += piece;
    count -= piece;
    t->x += piece;
    if (t->x == t->right + 1) {  // wrap at once; the scroll waits for the next write
      t->x = t->left;
      t->y += 1;
    }
  }
}

void PrintTty(PrintTarget* t, const std::uint8_t* bytes, int count) {
  std::uint8_t run[RunBufferSize];
  int runLength = 0;
  int runEnd = t->x;  // the column at which the collected run will end
  bool moved = false;
  const int width = t->right - t->left + 1;

  for (int i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    if (IsCharacter(b)) {
      // A stretch of characters joins the run in one copy, up to the run's size.
      if (runLength == RunBufferSize) {
        WriteRun(t, run, runLength);
        runLength = 0;
        moved = false;
      }
      int end = i + 1;
      const int limit =
          i + (RunBufferSize - runLength) < count ? i + (RunBufferSize - runLength) : count;
      while (end < limit && IsCharacter(bytes[end])) ++end;
      std::memcpy(run + runLength, bytes + i, static_cast<size_t>(end - i));
      runLength += end - i;
      runEnd += end - i;
      if (runEnd > t->right) runEnd = t->left + (runEnd - t->left) % width;
      i = end - 1;
      continue;
    }
    const bool isMove = b == kBs || b == kCr || b == kLf;
    int pieceLength = 1;
    if (b == kTab) {
      pieceLength = 8 - (runEnd - t->left) % 8;
    } else if (b == kBel) {
      Platform().beep(BeepFrequency, BeepDuration);
      pieceLength = 0;
    } else if (isMove) {
      pieceLength = 0;
    }

    if (runLength > 0 && (isMove || runLength + pieceLength > RunBufferSize)) {
      WriteRun(t, run, runLength);
      runLength = 0;
      moved = false;
    }

    if (isMove) {
      // The move is measured from the run-end column and applied to the cursor that WriteRun
      // left; CR and LF always land on the left border, BS never leaves the row.
      if (b == kBs) {
        if (runEnd > t->left && t->x > t->left) t->x -= 1;
      } else {
        t->x = t->left;
        if (b == kLf) t->y += 1;
      }
      runEnd = t->x;
      moved = true;
      continue;
    }

    for (int k = 0; k < pieceLength; ++k) run[runLength++] = b == kTab ? ' ' : b;
    runEnd += pieceLength;
    if (runEnd > t->right) runEnd = t->left + (runEnd - t->left) % width;
  }

  if (runLength > 0)
    WriteRun(t, run, runLength);
  else if (moved)
    ScrollIntoArea(t);
}

void RunPrintRequest(PrintTarget* t, bool* pendingLineFeed, const std::uint8_t* bytes, int count) {
  if (*pendingLineFeed) {
    *pendingLineFeed = false;
    t->y += 1;
    t->x = t->left;
    ScrollIntoArea(t);
  }
  PrintTty(t, bytes, count);
  if (t->x == t->left && t->y == t->bottom + 1) {
    // The last character filled the bottom-right cell: show the cursor there, scroll later.
    *pendingLineFeed = true;
    t->x = t->right;
    t->y = t->bottom;
  } else {
    ScrollIntoArea(t);
  }
}
