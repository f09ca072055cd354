#include "screen/print_rules.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t kBel = 7, kBs = 8, kTab = 9, kLf = 10, kCr = 13;

constexpr bool IsCharacter(std::uint8_t b) { return WrittenIntoACell(b); }

constexpr bool IsMove(std::uint8_t b) { return b == kBs || b == kCr || b == kLf; }

// The end of the stretch of characters that starts at `from`, at most `limit`. Every byte from 14
// on is a character, so a block of 16 holding none below 14 is passed over in one step; only the
// few low bytes are looked at one by one.
int StretchEnd(const std::uint8_t* bytes, int from, int limit) {
  int i = from;
#if defined(__SSE2__)
  const __m128i highestControl = _mm_set1_epi8(kCr);
  for (; i + 16 <= limit; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    // A byte at most 13 is its own minimum with 13.
    unsigned low = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, highestControl), block)));
    for (; low != 0; low &= low - 1) {
      const int at = i + __builtin_ctz(low);
      if (!IsCharacter(bytes[at])) return at;
    }
  }
#endif
  while (i < limit && IsCharacter(bytes[i])) ++i;
  return i;
}

void ScrollIntoArea(PrintTarget* t) {
  if (t->y > t->bottom) t->scroll(t, t->left, t->top, t->right, t->bottom, t->y - t->bottom);
}

}  // namespace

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
      const int limit =
          i + (RunBufferSize - runLength) < count ? i + (RunBufferSize - runLength) : count;
      const int end = StretchEnd(bytes, i + 1, limit);
      const int length = end - i;
      // A stretch that makes up a whole run by itself, one that would be written as soon as the
      // next byte (the end, a move, or a character past a full run) is seen, goes to the screen
      // straight from the request's bytes.
      const bool wholeRun =
          runLength == 0 && (end == count || IsMove(bytes[end]) ||
                             (length == RunBufferSize && IsCharacter(bytes[end])));
      if (wholeRun) {
        WriteRun(t, bytes + i, length);
        moved = false;
      } else {
        std::memcpy(run + runLength, bytes + i, static_cast<size_t>(length));
        runLength += length;
      }
      runEnd += length;
      if (runEnd > t->right) runEnd = t->left + (runEnd - t->left) % width;
      i = end - 1;
      continue;
    }
    const bool isMove = IsMove(b);
    int pieceLength = 1;
    if (b == kTab) {
      pieceLength = 8 - (runEnd - t->left) % 8;
    } else if (b == kBel) {
      t->beep(t);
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
