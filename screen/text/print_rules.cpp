#include "screen/text/print_rules.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t kBel = 7, kBs = 8, kTab = 9, kLf = 10, kCr = 13;

constexpr bool IsCharacter(std::uint8_t b) { return WrittenIntoACell(b); }

constexpr bool IsMove(std::uint8_t b) { return b == kBs || b == kCr || b == kLf; }

// The end of the stretch of characters that starts at `from`, at most `limit`. Every byte from 14
// on is a character, so 64 bytes none of which is below 14 are passed over in one step (their
// least byte, one test); only a block holding a low byte is looked at 16 bytes at a time, and
// the few low bytes one by one.
int StretchEnd(const std::uint8_t* bytes, int from, int limit) {
  int i = from;
#if defined(__SSE2__)
  const __m128i highestControl = _mm_set1_epi8(kCr);
  // A byte at most 13 is its own minimum with 13.
  const auto lowBytes = [&](__m128i block) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, highestControl), block)));
  };
  const auto load = [bytes](int at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
  };
  const auto blockEnd = [&](int at) {
    for (unsigned low = lowBytes(load(at)); low != 0; low &= low - 1)
      if (!IsCharacter(bytes[at + __builtin_ctz(low)])) return at + __builtin_ctz(low);
    return -1;
  };
  while (i + 64 <= limit) {
    const __m128i least =
        _mm_min_epu8(_mm_min_epu8(load(i), load(i + 16)), _mm_min_epu8(load(i + 32), load(i + 48)));
    if (lowBytes(least) == 0) {
      i += 64;
      continue;
    }
    for (int end = i + 64; i < end; i += 16)
      if (const int at = blockEnd(i); at >= 0) return at;
  }
  for (; i + 16 <= limit; i += 16)
    if (const int at = blockEnd(i); at >= 0) return at;
#endif
  while (i < limit && IsCharacter(bytes[i])) ++i;
  return i;
}

void ScrollIntoArea(PrintTarget* t) {
  if (t->y > t->bottom) t->scroll(t, t->left, t->top, t->right, t->bottom, t->y - t->bottom);
}

}  // namespace

void WriteRun(PrintTarget* t, const std::uint8_t* bytes, int count) {
  const int width = t->right + 1 - t->left;
  while (count > 0) {
    ScrollIntoArea(t);
    if (t->writeRows && t->x == t->left) {
      // Whole rows down to the bottom need no scroll between them: they go out in one write.
      const int below = t->bottom + 1 - t->y;
      const int whole = count / width;
      const int rows = whole < below ? whole : below;
      if (rows >= 2) {
        if (t->writeRows(t, bytes, rows) != 1) return;
        bytes += rows * width;
        count -= rows * width;
        t->y += rows;
        continue;
      }
    }
    const int room = t->right + 1 - t->x;
    const int piece = count < room ? count : room;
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

namespace {

// One request's rules at work: the cells collected into a run so far, the column at which the run
// will end, and whether a move came last (the cursor may then stand below the area).
struct Rules {
  explicit Rules(PrintTarget* target)
      : t(target), width(target->right - target->left + 1), runEnd(target->x) {}

  // A stretch of characters from bytes[i] on joins the run in one copy, up to the run's size;
  // returns the index after it.
  int Characters(const std::uint8_t* bytes, int i, int count) {
    if (runLength == RunBufferSize) WriteCollected();
    const int room = RunBufferSize - runLength;
    const int limit = i + room < count ? i + room : count;
    const int end =
        plainUntil >= limit ? limit : StretchEnd(bytes, std::max(i + 1, plainUntil), limit);
    const int length = end - i;
    // A stretch that makes up a whole run by itself, one that would be written as soon as the
    // next byte (the end, a move, or a character past a full run) is seen, goes to the screen
    // straight from the request's bytes.
    const bool wholeRun = runLength == 0 && (end == count || IsMove(bytes[end]) ||
                                             (length == RunBufferSize && IsCharacter(bytes[end])));
    if (wholeRun) {
      WriteRun(t, bytes + i, length);
      moved = false;
    } else {
      std::memcpy(run + runLength, bytes + i, static_cast<size_t>(length));
      runLength += length;
    }
    AdvanceRunEnd(length);
    return end;
  }

  // TAB: spaces up to the next multiple of 8 columns from the left border, where the run ends.
  void Tab() {
    const int spaces = 8 - (runEnd - t->left) % 8;
    if (runLength + spaces > RunBufferSize) WriteCollected();
    std::memset(run + runLength, ' ', static_cast<size_t>(spaces));
    runLength += spaces;
    AdvanceRunEnd(spaces);
  }

  // BS, CR and LF: the run so far is written, then the move is measured from the run-end column
  // and applied to the cursor that WriteRun left; CR and LF always land on the left border, BS
  // never leaves the row.
  void Move(std::uint8_t b) {
    if (runLength > 0) WriteCollected();
    if (b == kBs) {
      if (runEnd > t->left && t->x > t->left) t->x -= 1;
    } else {
      t->x = t->left;
      if (b == kLf) t->y += 1;
    }
    runEnd = t->x;
    moved = true;
  }

  // The end of the request: what is left of the run goes out, or a move's cursor comes back
  // into the area.
  void Finish() {
    if (runLength > 0)
      WriteRun(t, run, runLength);
    else if (moved)
      ScrollIntoArea(t);
  }

  void WriteCollected() {
    WriteRun(t, run, runLength);
    runLength = 0;
    moved = false;
  }

  void AdvanceRunEnd(int cells) {
    runEnd += cells;
    if (runEnd > t->right) runEnd = t->left + (runEnd - t->left) % width;
  }

  PrintTarget* const t;
  const int width;
  // The request's bytes before this index are all characters: looked at once, before anything
  // is drawn, so that the drawing's stores do not wait behind the look. A screenful of the
  // largest grid at most, so that a long request is not read through twice from far memory.
  int plainUntil = 0;
  static constexpr int kLookAhead = 16 * RunBufferSize;
  std::uint8_t run[RunBufferSize];
  int runLength = 0;
  int runEnd;  // the column at which the collected run will end
  bool moved = false;
};

}  // namespace

void PrintTty(PrintTarget* t, const std::uint8_t* bytes, int count) {
  Rules rules(t);
  rules.plainUntil = StretchEnd(bytes, 0, std::min(count, Rules::kLookAhead));
  for (int i = 0; i < count;) {
    const std::uint8_t b = bytes[i];
    if (IsCharacter(b)) {
      i = rules.Characters(bytes, i, count);
      continue;
    }
    if (b == kTab)
      rules.Tab();
    else if (b == kBel)
      t->beep(t);
    else
      rules.Move(b);
    ++i;
  }
  rules.Finish();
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
