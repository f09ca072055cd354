// The public interface over the screen layer: handles, statuses and messages, the choice of back
// end, and the checks every call makes before the screen layer sees its arguments.
#include "glifoza/glifoza.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "glyphs/code_page_866_utf8.h"
#include "glyphs/default_glyphs.h"
#include "glyphs/glyph_sets.h"
#include "library/interface.h"
#include "platform/shared/backend_table.h"
#include "screen/console_screen.h"
#include "screen/graphics_screen.h"
#include "screen/keys/key_buffer.h"
#include "screen/keys/key_wait.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/text/install_glyphs.h"

// What a handle stands for while its screen is open.
struct OpenScreen {
  glz_backend backend;
  std::uint32_t flags;
  std::int32_t depth;
  std::int32_t mode;          // as asked for; the screen layer may be showing mode 0 in its place
  const BackendEntry* entry;  // its row of the platform's back-end table
  OpenedBackend opened{};     // the services it runs on, and what of the back end it owns
  PlatformServices& services = opened.services;
  ScreenContext* context = nullptr;  // the screen layer's screen, on the services above
  bool pixelsLocked = false;         // between glz_lock_pixels and glz_unlock_pixels: its lock held
  OpenScreen() = default;
  OpenScreen(const OpenScreen&) = delete;
  OpenScreen& operator=(const OpenScreen&) = delete;
  ~OpenScreen() {
    if (opened.release) opened.release(opened.own);
  }
};

namespace {

// ---- Statuses and messages -----------------------------------------------------------------

struct StatusName {
  int status;
  const char* name;
};
constexpr StatusName kStatusNames[] = {
    {GLZ_OK, "success"},
    {GLZ_ERROR_ARGUMENT, "bad argument"},
    {GLZ_ERROR_VERSION, "library older than the program's header"},
    {GLZ_ERROR_MODE, "no such mode"},
    {GLZ_ERROR_BACKEND, "no back end can show the screen"},
    {GLZ_ERROR_BUSY, "in use: by another screen or thread, or its pixels are locked"},
    {GLZ_ERROR_NO_PICTURE, "the screen has no picture"},
    {GLZ_ERROR_NO_INPUT, "no input can come"},
    {GLZ_ERROR_ENCODING, "not UTF-8 text"},
    {GLZ_ERROR_FILE, "file error"},
    {GLZ_ERROR_FORMAT, "not a file of that format"},
    {GLZ_ERROR_MEMORY, "out of memory"},
};

// Each thread has its own message, so a failure on one thread does not overwrite what another is
// about to read. A call that succeeds does not clear it.
thread_local char lastError[512] = "";

// ---- Handles ---------------------------------------------------------------------------------

// A handle is no address but a number: a slot of the table below and the slot's generation,
// which every open of the slot raises, beside a tag in the low bits that no aligned address has.
// A closed handle so stays closed even when its slot serves the next screen, and a made-up one
// is refused. A slot whose generation has run out is never used again: no handle is given out
// twice while the process lives.
//
// The slot's state says which generation is open in it and whether a call holds it: a call takes
// the screen for its whole length (a second thread meanwhile gets GLZ_ERROR_BUSY), and a close
// first marks it closing (no call takes it from then on), ends any wait the holder is in, waits
// for the holder to let go and for the wakes that are under way, and only then frees it. Slots
// are never freed, so a call with any handle may always look at one.
constexpr unsigned kTagBits = 4;
constexpr std::uintptr_t kTag = 0xB;
constexpr unsigned kSlotBits = sizeof(std::uintptr_t) >= 8 ? 20 : 12;
constexpr unsigned kGenerationBits = sizeof(std::uintptr_t) * 8 - kTagBits - kSlotBits;
constexpr std::uint64_t kLastGeneration = (std::uint64_t{1} << kGenerationBits) - 1;
constexpr std::uint32_t kChunkSlots = 256;
constexpr std::uint32_t kChunks = (std::uint32_t{1} << kSlotBits) / kChunkSlots;
constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// Slot state: the open generation << 2 | these; 0 while the slot has no open screen.
constexpr std::uint64_t kInUse = 1;    // a call holds the screen
constexpr std::uint64_t kClosing = 2;  // glz_close has begun: no call takes it any more

struct Slot {
  std::atomic<std::uint64_t> state{0};
  std::atomic<int> wakers{0};    // glz_wake calls looking at the screen, which the close waits for
  OpenScreen* screen = nullptr;  // set before the state names its generation
  std::uint64_t generation = 0;  // the last one given out; under the registry's lock
  std::uint32_t nextFree = kNoSlot;
  std::mutex lock;  // the close waits on it for the holder to let go
  std::condition_variable released;
};

// The slots, and which screen uses the process's terminal and its window.
struct Registry {
  std::mutex lock;
  std::atomic<Slot*> chunks[kChunks] = {};
  std::uint32_t slotsMade = 0;
  std::uint32_t firstFree = kNoSlot;
  const OpenScreen* terminalUser = nullptr;
};
Registry& Screens() {
  static Registry* const registry = new Registry;  // outlives every screen, even at exit
  return *registry;
}

struct Decoded {
  Slot* slot;
  std::uint64_t generation;
};

// The slot a handle names, or no slot for a handle glz_open never made.
Decoded Decode(const glz_screen* handle) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value & ((std::uintptr_t{1} << kTagBits) - 1)) != kTag) return {nullptr, 0};
  const auto index =
      static_cast<std::uint32_t>((value >> kTagBits) & ((std::uintptr_t{1} << kSlotBits) - 1));
  Slot* chunk = Screens().chunks[index / kChunkSlots].load(std::memory_order_acquire);
  if (chunk == nullptr) return {nullptr, 0};
  return {&chunk[index % kChunkSlots], static_cast<std::uint64_t>(value >> (kTagBits + kSlotBits))};
}

glz_screen* Encode(std::uint32_t index, std::uint64_t generation) {
  const std::uintptr_t value = static_cast<std::uintptr_t>(generation) << (kTagBits + kSlotBits) |
                               static_cast<std::uintptr_t>(index) << kTagBits | kTag;
  return reinterpret_cast<glz_screen*>(value);
}

// A slot for a new screen, its handle in *handle; false when memory (or every handle) ran out.
bool RegisterScreen(OpenScreen* screen, glz_screen** handle) {
  Registry& r = Screens();
  std::lock_guard<std::mutex> hold(r.lock);
  for (;;) {
    if (r.firstFree == kNoSlot) {
      if (r.slotsMade == kChunks * kChunkSlots) return false;
      Slot* chunk = new (std::nothrow) Slot[kChunkSlots];
      if (chunk == nullptr) return false;
      const std::uint32_t first = r.slotsMade;
      for (std::uint32_t i = kChunkSlots; i-- > 0;) {
        chunk[i].nextFree = r.firstFree;
        r.firstFree = first + i;
      }
      r.chunks[first / kChunkSlots].store(chunk, std::memory_order_release);
      r.slotsMade += kChunkSlots;
    }
    const std::uint32_t index = r.firstFree;
    Slot& slot = r.chunks[index / kChunkSlots].load(std::memory_order_relaxed)[index % kChunkSlots];
    r.firstFree = slot.nextFree;
    if (slot.generation == kLastGeneration) continue;  // retired for good
    slot.generation++;
    slot.screen = screen;
    slot.state.store(slot.generation << 2, std::memory_order_release);
    *handle = Encode(index, slot.generation);
    return true;
  }
}

// A call's hold on an open screen, from its first line to its return.
class ScreenUse {
 public:
  ScreenUse(glz_screen* handle, const char* call) {
    const Decoded d = Decode(handle);
    if (d.slot == nullptr) {
      status = Fail(GLZ_ERROR_ARGUMENT, "%s: not an open screen", call);
      return;
    }
    std::uint64_t s = d.slot->state.load(std::memory_order_relaxed);
    for (;;) {
      if ((s >> 2) != d.generation || (s & kClosing)) {
        status = Fail(GLZ_ERROR_ARGUMENT, "%s: not an open screen", call);
        return;
      }
      if (s & kInUse) {
        status = Fail(GLZ_ERROR_BUSY, "%s: another thread is using the screen", call);
        return;
      }
      if (d.slot->state.compare_exchange_weak(s, s | kInUse, std::memory_order_acquire,
                                              std::memory_order_relaxed))
        break;
    }
    slot = d.slot;
    screen = slot->screen;
  }
  ~ScreenUse() {
    if (slot == nullptr) return;
    const std::uint64_t before = slot->state.fetch_and(~kInUse, std::memory_order_release);
    if (before & kClosing) {
      std::lock_guard<std::mutex> hold(slot->lock);
      slot->released.notify_all();
    }
  }
  ScreenUse(const ScreenUse&) = delete;
  ScreenUse& operator=(const ScreenUse&) = delete;

  int status = GLZ_OK;
  OpenScreen* screen = nullptr;

 private:
  Slot* slot = nullptr;
};

}  // namespace

ScreenContext* ScreenOf(const OpenScreen* screen) { return screen->context; }

// Formats the message for glz_last_error and hands the status back, so a caller can fail in one
// return statement. Text past 511 bytes is cut. No argument may point into lastError itself,
// because vsnprintf must not read from the buffer it writes.
int Fail(int status, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(lastError, sizeof lastError, format, arguments);
  va_end(arguments);
  return status;
}

int CaughtFailure(const char* call) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return Fail(GLZ_ERROR_MEMORY, "%s: out of memory", call);
  } catch (const std::length_error&) {  // a size past what a container can hold
    return Fail(GLZ_ERROR_MEMORY, "%s: out of memory", call);
  } catch (const std::system_error& e) {
    return Fail(GLZ_ERROR_BACKEND, "%s: the system refused a resource: %s", call, e.what());
  } catch (const std::exception& e) {
    return Fail(GLZ_ERROR_BACKEND, "%s: %s", call, e.what());
  } catch (...) {
    return Fail(GLZ_ERROR_BACKEND, "%s: an unknown failure", call);
  }
}

namespace {

// Takes the screen behind the handle for the rest of the call, as `screen`; or returns the status
// of a handle that is not an open screen, of a screen another thread is using, or of a call that
// may not come while the pixels are locked.
#define GLZ_USE_SCREEN_WHILE_LOCKED(handle)    \
  ScreenUse use(handle, __func__);             \
  if (use.status != GLZ_OK) return use.status; \
  OpenScreen* const screen = use.screen

#define GLZ_USE_SCREEN(handle)         \
  GLZ_USE_SCREEN_WHILE_LOCKED(handle); \
  if (screen->pixelsLocked)            \
  return Fail(GLZ_ERROR_BUSY, "%s: the pixels are locked (glz_unlock_pixels comes first)", __func__)

// True once a close from another thread has begun: the call's wait ended for it.
bool ClosedMeanwhile(const OpenScreen* screen) {
  return screen->context->keyWait.closing.load(std::memory_order_acquire);
}

int ClosedDuringWait(const char* call) {
  return Fail(GLZ_ERROR_NO_INPUT, "%s: the screen was closed by another thread", call);
}

// ---- Back ends -----------------------------------------------------------------------------

// The platform's entry of a public back-end number, or of a GLIFOZA_BACKEND word.
const BackendEntry* EntryOf(int backend) {
  for (const BackendEntry& entry : BackendTable())
    if (entry.backend == backend) return &entry;
  return nullptr;
}
const BackendEntry* EntryNamed(std::string_view name) {
  for (const BackendEntry& entry : BackendTable())
    if (name == entry.name) return &entry;
  return nullptr;
}

// The back ends to try, in order: the program's own choice, or for AUTO the user's list in
// GLIFOZA_BACKEND, or the table's automatic entries that are available here.
int BackendsToTry(glz_backend asked, const BackendEntry** out, int room) {
  if (asked != GLZ_BACKEND_AUTO) {
    out[0] = EntryOf(asked);
    return out[0] ? 1 : 0;
  }
  int n = 0;
  if (const char* list = std::getenv("GLIFOZA_BACKEND"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty() && n < room) {
      const std::size_t comma = rest.find(',');
      const BackendEntry* named = EntryNamed(rest.substr(0, comma));
      if (named && std::find(out, out + n, named) == out + n) out[n++] = named;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (n > 0) return n;
  }
  for (const BackendEntry& entry : BackendTable())
    if (entry.automatic && n < room && entry.available()) out[n++] = &entry;
  return n;
}

// The program's caption, cut where it would not fit, never inside a UTF-8 character.
template <std::size_t N>
void CopyTitle(const char* title, char (&to)[N]) {
  const std::size_t length = std::strlen(title);
  std::size_t n = std::min(length, N - 1);
  if (n < length)
    while (n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80) --n;
  std::memcpy(to, title, n);
  to[n] = '\0';
}

// Where each field of a record ends: a record of an older program is read up to the last field
// that its size holds whole.
#define GLZ_FIELD_END(record, field) (offsetof(record, field) + sizeof(record::field))
constexpr std::size_t kOptionFieldEnds[] = {
    GLZ_FIELD_END(glz_open_options, size),     GLZ_FIELD_END(glz_open_options, header_version),
    GLZ_FIELD_END(glz_open_options, backend),  GLZ_FIELD_END(glz_open_options, mode),
    GLZ_FIELD_END(glz_open_options, depth),    GLZ_FIELD_END(glz_open_options, flags),
    GLZ_FIELD_END(glz_open_options, title),    GLZ_FIELD_END(glz_open_options, text_columns),
    GLZ_FIELD_END(glz_open_options, text_rows)};

template <std::size_t N>
std::size_t WholeFields(std::uint32_t size, const std::size_t (&ends)[N]) {
  std::size_t whole = 0;
  for (std::size_t end : ends)
    if (end <= size) whole = std::max(whole, end);
  return whole;
}

int EnterMode(OpenScreen* s, std::int32_t mode) {
  std::int32_t flags = 0;
  if (s->flags & GLZ_OPEN_FULL_SCREEN) flags |= FullScreenFlag;
  if (s->flags & GLZ_OPEN_NO_FULL_SCREEN_TOGGLE) flags |= NoFullScreenToggleFlag;
  const std::int32_t result = SetScreenMode(s->context, mode, s->depth ? s->depth : 8, 0, flags);
  if (result == ModeOutOfMemory)
    return Fail(GLZ_ERROR_MEMORY, "mode %d: out of memory for its picture", mode);
  if (result != 0) return Fail(GLZ_ERROR_BACKEND, "mode %d: its window could not be opened", mode);
  return GLZ_OK;
}

// The screen layer's graphics screen when the screen shows a picture (a graphics mode, on a back
// end with a picture), else nullptr.
GraphicsScreen* ShownPicture(OpenScreen* s) {
  return s->entry->picture ? CurrentGraphicsScreen(s->context) : nullptr;
}

int NoPicture(const char* call) {
  return Fail(GLZ_ERROR_NO_PICTURE, "%s: the screen shows no picture (text mode or terminal)",
              call);
}

}  // namespace

// ---- Version -------------------------------------------------------------------------------

extern "C" {

uint32_t glz_version(void) { return GLZ_VERSION; }

const char* glz_version_string(void) {
#define GLZ_TEXT(x) #x
#define GLZ_VERSION_TEXT(a, b, c) GLZ_TEXT(a) "." GLZ_TEXT(b) "." GLZ_TEXT(c)
  // The arguments pass through GLZ_VERSION_TEXT first so that they are expanded to their numbers
  // before GLZ_TEXT quotes them. GLZ_TEXT(GLZ_VERSION_MAJOR) written directly would give the
  // macro's name as text.
  return GLZ_VERSION_TEXT(GLZ_VERSION_MAJOR, GLZ_VERSION_MINOR, GLZ_VERSION_PATCH);
#undef GLZ_VERSION_TEXT
#undef GLZ_TEXT
}

int glz_check_version(uint32_t header_version) {
  const uint32_t major = header_version >> 16;
  // The number holds the major part from bit 16 up, the minor in bits 8 to 15 and the patch in the
  // low 8, so a plain comparison orders two of them. A program passes when its major part is equal
  // and its header is not newer than the library.
  if (major != GLZ_VERSION_MAJOR || header_version > GLZ_VERSION)
    return Fail(GLZ_ERROR_VERSION,
                "the program was built with glifoza %u.%u.%u, this library is %s", major,
                (header_version >> 8) & 0xFF, header_version & 0xFF, glz_version_string());
  return GLZ_OK;
}

const char* glz_status_string(int status) {
  for (const StatusName& s : kStatusNames)
    if (s.status == status) return s.name;
  return "unknown status";
}

const char* glz_last_error(void) { return lastError; }

// ---- Screens -------------------------------------------------------------------------------

int glz_open(const glz_open_options* options, glz_screen** screen) try {
  if (screen == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_open: no place for the screen");
  *screen = nullptr;
  glz_open_options o = GLZ_OPEN_OPTIONS_INIT;
  if (options) {
    if (options->size < offsetof(glz_open_options, flags) + sizeof(uint32_t))
      return Fail(GLZ_ERROR_ARGUMENT, "glz_open: options record of size %u", options->size);
    // An older program's record is shorter; a field is read only when it lies wholly inside it.
    std::memcpy(&o, options, WholeFields(options->size, kOptionFieldEnds));
    if (int status = glz_check_version(o.header_version); status != GLZ_OK) return status;
  }
  if (o.backend < GLZ_BACKEND_AUTO || o.backend > GLZ_BACKEND_HEADLESS)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_open: no back end %d", o.backend);
  if (o.mode != GLZ_MODE_TEXT && (!FindScreenMode(o.mode) || FindScreenMode(o.mode)->width == 0))
    return Fail(GLZ_ERROR_MODE, "glz_open: no mode %d", o.mode);
  if (o.depth != 0 && o.depth != 8 && o.depth != 16 && o.depth != 32)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_open: depth %d (0, 8, 16 or 32)", o.depth);
  if (o.text_columns < 0 || o.text_rows < 0 || o.text_columns > 1000 || o.text_rows > 1000)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_open: console of %d x %d cells", o.text_columns,
                o.text_rows);

  // The first available of the back ends to try; the last of them, where none is, says why.
  const BackendEntry* tries[8];
  const int count = BackendsToTry(static_cast<glz_backend>(o.backend), tries, 8);
  if (count == 0) return Fail(GLZ_ERROR_BACKEND, "glz_open: no back end %d here", o.backend);
  const BackendEntry* chosen = tries[count - 1];
  for (int i = 0; i < count; ++i)
    if (tries[i]->available()) {
      chosen = tries[i];
      break;
    }
  if (!chosen->available()) return Fail(GLZ_ERROR_BACKEND, "glz_open: %s", chosen->unavailable);

  Registry& r = Screens();
  std::unique_ptr<OpenScreen> s(new (std::nothrow) OpenScreen);
  if (!s) return Fail(GLZ_ERROR_MEMORY, "glz_open: out of memory");
  {
    std::lock_guard<std::mutex> hold(r.lock);
    if (chosen->usesConsole && r.terminalUser != nullptr)
      return Fail(GLZ_ERROR_BUSY, "glz_open: the terminal is another screen's");
    if (chosen->usesConsole) r.terminalUser = s.get();
  }
  // Until the handle is given out, a failure on the way (memory, a thread) takes back what the
  // open had made.
  struct Unmade {
    Registry& r;
    OpenScreen* s;
    ~Unmade() {
      if (!s) return;
      FreeScreenContext(s->context);
      std::lock_guard<std::mutex> hold(r.lock);
      if (r.terminalUser == s) r.terminalUser = nullptr;
    }
  } unmade{r, s.get()};
  s->entry = chosen;
  s->backend = static_cast<glz_backend>(chosen->backend);
  s->flags = o.flags;
  s->depth = o.depth;
  s->mode = GLZ_MODE_TEXT;
  const BackendRequest request = {o.text_columns, o.text_rows,
                                  (o.flags & GLZ_OPEN_KEEP_SIGNALS) == 0,
                                  (o.flags & GLZ_OPEN_INTERRUPT_ENDS) == 0};
  if (!chosen->open(request, &s->opened))
    return Fail(GLZ_ERROR_BACKEND, "glz_open: the %s could not be opened", chosen->name);
  s->context = NewScreenContext(&s->services);
  if (!s->context) return Fail(GLZ_ERROR_MEMORY, "glz_open: out of memory");
  SetInterruptsAsKeys(s->context, (o.flags & GLZ_OPEN_INTERRUPT_ENDS) == 0);
  if (o.title) CopyTitle(o.title, s->context->graphics.title);
  glz_screen* opened = nullptr;
  if (!RegisterScreen(s.get(), &opened))
    return Fail(GLZ_ERROR_MEMORY, "glz_open: out of memory for its handle");
  unmade.s = nullptr;
  s.release();
  *screen = opened;
  if (o.mode != GLZ_MODE_TEXT) {
    const int status = glz_set_mode(opened, o.mode);
    if (status != GLZ_OK && status != GLZ_ERROR_BACKEND) {
      glz_close(opened);
      *screen = nullptr;
      return status;
    }
  }
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_set_mode(glz_screen* handle, int32_t mode) try {
  GLZ_USE_SCREEN(handle);
  if (mode != GLZ_MODE_TEXT && (!FindScreenMode(mode) || FindScreenMode(mode)->width == 0))
    return Fail(GLZ_ERROR_MODE, "glz_set_mode: no mode %d", mode);
  if (!screen->entry->picture) {
    // The terminal shows every mode as text; a graphics mode it was in goes first.
    CloseGraphicsScreen(screen->context);
    screen->mode = mode;
    return GLZ_OK;
  }
  // A mode whose window cannot open is shown by the console; one without memory is not taken.
  const int status = EnterMode(screen, mode);
  if (status != GLZ_ERROR_MEMORY) screen->mode = mode;
  return status;
} catch (...) {
  return CaughtFailure(__func__);
}

void glz_close(glz_screen* handle) try {
  const Decoded d = Decode(handle);
  if (d.slot == nullptr) return;
  Slot& slot = *d.slot;
  std::uint64_t s = slot.state.load(std::memory_order_relaxed);
  do {
    if ((s >> 2) != d.generation || (s & kClosing)) return;  // closed, or closing in another call
  } while (!slot.state.compare_exchange_weak(s, s | kClosing, std::memory_order_acquire,
                                             std::memory_order_relaxed));
  // No call takes the screen from here on. One that holds it in another thread is woken from its
  // wait (which then says the screen was closed), and the close waits until it has returned.
  OpenScreen* const screen = slot.screen;
  screen->context->keyWait.closing.store(true, std::memory_order_release);
  WakeKeyWaits(screen->context);
  {
    std::unique_lock<std::mutex> hold(slot.lock);
    slot.released.wait(hold,
                       [&] { return (slot.state.load(std::memory_order_acquire) & kInUse) == 0; });
  }
  // The handle dies; a wake that looked at the screen before it did is let finish.
  slot.state.store(0, std::memory_order_seq_cst);
  while (slot.wakers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();

  // Left held, the lock would stop the window's thread in the middle of the close.
  if (screen->pixelsLocked) screen->context->lock.unlock();
  CloseGraphicsScreen(screen->context);
  RunEndHandlers(screen->context);
  if (screen->entry->usesConsole) {
    FlushConsoleOutput(screen->context);
    ConsoleDevice* console = screen->services.console;
    if (console && console->close) console->close(console);
  }
  FreeScreenContext(screen->context);
  {
    Registry& r = Screens();
    std::lock_guard<std::mutex> hold(r.lock);
    if (r.terminalUser == screen) r.terminalUser = nullptr;
    slot.screen = nullptr;
    slot.nextFree = r.firstFree;
    r.firstFree =
        static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(handle) >> kTagBits) &
                                   ((std::uintptr_t{1} << kSlotBits) - 1));
  }
  delete screen;
} catch (...) {
  CaughtFailure(__func__);
}

int glz_get_info(glz_screen* handle, glz_screen_info* info) try {
  GLZ_USE_SCREEN_WHILE_LOCKED(handle);
  if (info == nullptr || info->size < sizeof(uint32_t))
    return Fail(GLZ_ERROR_ARGUMENT, "glz_get_info: no record");
  glz_screen_info out = GLZ_SCREEN_INFO_INIT;
  out.backend = screen->backend;
  out.mode = GraphicsScreenOpen(screen->context) || !screen->entry->picture ? screen->mode : 0;
  int columns = 0, rows = 0;
  TextSize(screen->context, &columns, &rows);
  out.columns = columns;
  out.rows = rows;
  if (GraphicsScreen* s = ShownPicture(screen)) {
    std::lock_guard<ScreenLock> hold(screen->context->lock);
    out.width = s->width;
    out.height = s->height;
    out.depth = s->depth;
    out.colours = s->depth <= 8 ? 1 << s->depth : 0;
    out.cell_height = s->glyphTable->cellHeight;
    out.has_picture = 1;
  }
  // An older program's record is shorter: its size says how much of it the library fills.
  out.size = std::min<uint32_t>(info->size, sizeof out);
  std::memcpy(info, &out, out.size);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

// ---- Text ----------------------------------------------------------------------------------

int glz_print(glz_screen* handle, const char* bytes, size_t length) try {
  GLZ_USE_SCREEN(handle);
  return PrintBytes(screen, bytes, length);
} catch (...) {
  return CaughtFailure(__func__);
}

}  // extern "C"

int PrintBytes(OpenScreen* screen, const char* bytes, size_t length) {
  if (bytes == nullptr && length != 0) return Fail(GLZ_ERROR_ARGUMENT, "glz_print: no bytes");
  // One request holds at most what an int counts; longer text goes in several.
  const auto* at = reinterpret_cast<const std::uint8_t*>(bytes);
  while (length > 0) {
    const int n = static_cast<int>(std::min<size_t>(length, 1 << 30));
    PrintString(screen->context, at, n, false);
    at += n;
    length -= static_cast<size_t>(n);
  }
  return GLZ_OK;
}

extern "C" {

int glz_newline(glz_screen* handle) try {
  GLZ_USE_SCREEN(handle);
  PrintNewline(screen->context);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_clear(glz_screen* handle, int32_t area) try {
  GLZ_USE_SCREEN(handle);
  if (area < GLZ_CLEAR_DEFAULT || area > GLZ_CLEAR_VIEW)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_clear: no area %d", area);
  if (area == GLZ_CLEAR_DEFAULT)
    ClearScreen(screen->context);
  else
    ClearScreen(screen->context, area);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_text_size(glz_screen* handle, int32_t* columns, int32_t* rows) try {
  GLZ_USE_SCREEN(handle);
  int c = 0, r = 0;
  TextSize(screen->context, &c, &r);
  if (columns) *columns = c;
  if (rows) *rows = r;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_set_cursor(glz_screen* handle, int32_t row, int32_t column) try {
  GLZ_USE_SCREEN(handle);
  int columns = 0, rows = 0;
  TextSize(screen->context, &columns, &rows);
  const int last = screen->context->textView.last ? screen->context->textView.last : rows;
  if (row < 0 || (row != 0 && (row < screen->context->textView.first || row > last)) ||
      column < 0 || column > columns)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_set_cursor: (%d, %d) is outside the text view", row,
                column);
  if (!GraphicsScreenOpen(screen->context)) return NoPicture("glz_set_cursor");
  PlaceCursor(screen->context, row, column);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_get_cursor(glz_screen* handle, int32_t* row, int32_t* column) try {
  GLZ_USE_SCREEN(handle);
  int r = 0, c = 0;
  if (GraphicsScreen* s = CurrentGraphicsScreen(screen->context)) {
    std::lock_guard<ScreenLock> hold(screen->context->lock);
    r = s->cursorRow + 1;
    c = s->cursorColumn + 1;
  } else if (ConsoleDevice* console = screen->services.console) {
    ConsoleInfo info{};
    if (console->getInfo(console, &info)) {
      r = info.cursorY - info.windowTop + 1;
      c = info.cursorX + 1;
    }
  }
  if (row) *row = r;
  if (column) *column = c;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_set_text_view(glz_screen* handle, int32_t first, int32_t last) try {
  GLZ_USE_SCREEN(handle);
  if (!CurrentGraphicsScreen(screen->context)) return NoPicture("glz_set_text_view");
  int columns = 0, rows = 0;
  TextSize(screen->context, &columns, &rows);
  if (first < 1 || last < first || last > rows)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_set_text_view: rows %d to %d of %d", first, last, rows);
  screen->context->textView.first = first;
  screen->context->textView.last = last;
  PlaceCursor(screen->context, first, 1);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_get_text_view(glz_screen* handle, int32_t* first, int32_t* last) try {
  GLZ_USE_SCREEN(handle);
  int columns = 0, rows = 0;
  TextSize(screen->context, &columns, &rows);
  if (first) *first = screen->context->textView.first;
  if (last) *last = screen->context->textView.last ? screen->context->textView.last : rows;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

// ---- Colours and pixels --------------------------------------------------------------------

int glz_set_colours(glz_screen* handle, uint32_t foreground, uint32_t background) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_set_colours");
  if (foreground > s->colourMask || background > s->colourMask)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_set_colours: %u, %u beyond %d bits", foreground,
                background, s->depth);
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  s->foreground = foreground;
  s->background = background;
  ExpandGlyphRows(s);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_get_colours(glz_screen* handle, uint32_t* foreground, uint32_t* background) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_get_colours");
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  if (foreground) *foreground = s->foreground;
  if (background) *background = s->background;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

}  // extern "C"

namespace {

// A palette entry the screen has: its modes of 8 bits or fewer have 2^depth of them.
int CheckPaletteEntry(const char* call, const GraphicsScreen* s, int32_t index) {
  // At 4 bits the entries are 0 to 15. The depth is tested first, which also keeps the shift
  // within an int: at 32 bits, 1 << 32 would be undefined.
  if (s->depth > 8 || index < 0 || index >= (1 << s->depth))
    return Fail(GLZ_ERROR_ARGUMENT, "%s: no entry %d at %d bits", call, index, s->depth);
  return GLZ_OK;
}

}  // namespace

extern "C" {

int glz_set_palette(glz_screen* handle, int32_t index, uint8_t red, uint8_t green,
                    uint8_t blue) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_set_palette");
  if (int status = CheckPaletteEntry("glz_set_palette", s, index); status != GLZ_OK) return status;
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  s->activePalette[index] = Rgb{red, green, blue};
  s->paletteChanged = true;
  MarkChangedLines(s, 0, s->height);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_get_palette(glz_screen* handle, int32_t index, uint8_t* red, uint8_t* green,
                    uint8_t* blue) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_get_palette");
  if (int status = CheckPaletteEntry("glz_get_palette", s, index); status != GLZ_OK) return status;
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  const Rgb c = s->activePalette[index];
  if (red) *red = c.red;
  if (green) *green = c.green;
  if (blue) *blue = c.blue;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

}  // extern "C"

namespace {

// The address of a pixel on the work page. With a pitch of 1280 and 2 bytes a pixel, (10, 2) lies
// at 2 * 1280 + 10 * 2 = 2580. There is no bounds check here: callers test or clip x and y first,
// and hold the screen's lock.
std::uint8_t* PixelAt(GraphicsScreen* s, int x, int y) {
  return PagePixels(s, s->workPage) + static_cast<std::size_t>(y) * s->pitch +
         static_cast<std::size_t>(x) * s->bytesPerPixel;
}

void StoreValue(std::uint8_t* at, int bytesPerPixel, std::uint32_t value) {
  // Writes exactly one pixel's bytes, because a wider store would run into the next pixel. memcpy
  // makes no demand on the alignment of the address.
  if (bytesPerPixel == 1)
    *at = static_cast<std::uint8_t>(value);
  else if (bytesPerPixel == 2)
    std::memcpy(at, &value, 2);  // little-endian: the low half
  else
    std::memcpy(at, &value, 4);
}

}  // namespace

extern "C" {

int glz_put_pixel(glz_screen* handle, int32_t x, int32_t y, uint32_t colour) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_put_pixel");
  if (x < 0 || y < 0 || x >= s->width || y >= s->height)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_put_pixel: (%d, %d) is off the %d x %d picture", x, y,
                s->width, s->height);
  if (colour > s->colourMask)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_put_pixel: colour %u beyond %d bits", colour, s->depth);
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  StoreValue(PixelAt(s, x, y), s->bytesPerPixel, colour);
  MarkChangedLines(s, y, y + 1);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_get_pixel(glz_screen* handle, int32_t x, int32_t y, uint32_t* colour) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_get_pixel");
  if (colour == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_get_pixel: no place for it");
  if (x < 0 || y < 0 || x >= s->width || y >= s->height)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_get_pixel: (%d, %d) is off the %d x %d picture", x, y,
                s->width, s->height);
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  std::uint32_t value = 0;
  std::memcpy(&value, PixelAt(s, x, y), static_cast<std::size_t>(s->bytesPerPixel));
  *colour = value;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_fill_rect(glz_screen* handle, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t colour) try {
  GLZ_USE_SCREEN(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_fill_rect");
  if (width < 0 || height < 0)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_fill_rect: size %d x %d", width, height);
  if (colour > s->colourMask)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_fill_rect: colour %u beyond %d bits", colour, s->depth);
  const long long left = std::max<long long>(x, 0), top = std::max<long long>(y, 0);
  const long long right = std::min<long long>(static_cast<long long>(x) + width, s->width);
  const long long bottom = std::min<long long>(static_cast<long long>(y) + height, s->height);
  if (left >= right || top >= bottom)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_fill_rect: (%d, %d) %d x %d lies off the picture", x, y,
                width, height);
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  for (long long line = top; line < bottom; ++line) {
    std::uint8_t* at = PixelAt(s, static_cast<int>(left), static_cast<int>(line));
    if (s->bytesPerPixel == 1)
      std::memset(at, static_cast<int>(colour), static_cast<std::size_t>(right - left));
    else
      for (long long i = 0; i < right - left; ++i)
        StoreValue(at + i * s->bytesPerPixel, s->bytesPerPixel, colour);
  }
  MarkChangedLines(s, static_cast<int>(top), static_cast<int>(bottom));
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_lock_pixels(glz_screen* handle, glz_pixels* pixels) try {
  GLZ_USE_SCREEN_WHILE_LOCKED(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_lock_pixels");
  if (pixels == nullptr || pixels->size < sizeof(uint32_t))
    return Fail(GLZ_ERROR_ARGUMENT, "glz_lock_pixels: no record");
  if (screen->pixelsLocked)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_lock_pixels: the pixels are locked already");
  screen->context->lock.lock();  // held until glz_unlock_pixels
  screen->pixelsLocked = true;
  glz_pixels out = GLZ_PIXELS_INIT;
  out.pixels = PagePixels(s, s->workPage);
  out.pitch = s->pitch;
  out.width = s->width;
  out.height = s->height;
  out.depth = s->depth;
  out.bytes_per_pixel = s->bytesPerPixel;
  out.size = std::min<uint32_t>(pixels->size, sizeof out);
  std::memcpy(pixels, &out, out.size);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_unlock_pixels(glz_screen* handle, int32_t first_line, int32_t end_line) try {
  GLZ_USE_SCREEN_WHILE_LOCKED(handle);
  GraphicsScreen* s = ShownPicture(screen);
  if (!s) return NoPicture("glz_unlock_pixels");
  if (!screen->pixelsLocked)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_unlock_pixels: the pixels are not locked");
  const int first = std::clamp(first_line, 0, s->height);
  const int end = std::clamp(end_line, first, s->height);
  MarkChangedLines(s, first, end);
  screen->pixelsLocked = false;
  screen->context->lock.unlock();
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

// ---- Glyph sets ----------------------------------------------------------------------------

int glz_install_glyph_sets(glz_screen* handle) try {
  GLZ_USE_SCREEN(handle);
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  InstallGlyphSets(screen->context);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

}  // extern "C"

namespace {

bool KnownHeight(int cellHeight) { return GlyphCellHeightIndex(cellHeight) >= 0; }

// Asks for the exact size, since the callers copy size bytes without looking at the table again.
// LoadPsf2 walks such a table as 256 codes of one byte per row, which makes 256 * 14 = 3584 bytes
// at height 14.
int CheckTable(const char* call, int32_t cellHeight, const void* rows, size_t size) {
  if (!KnownHeight(cellHeight))
    return Fail(GLZ_ERROR_ARGUMENT, "%s: no table of height %d (8, 14 or 16)", call, cellHeight);
  if (rows == nullptr || size != GLZ_GLYPH_TABLE_SIZE(cellHeight))
    return Fail(GLZ_ERROR_ARGUMENT, "%s: a table of height %d has %u bytes, not %zu", call,
                cellHeight, GLZ_GLYPH_TABLE_SIZE(cellHeight), size);
  return GLZ_OK;
}

}  // namespace

extern "C" {

int glz_set_glyphs(glz_screen* handle, int32_t cell_height, const uint8_t* rows, size_t size) try {
  GLZ_USE_SCREEN(handle);
  return SetGlyphs(screen, cell_height, rows, size);
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_get_glyphs(glz_screen* handle, int32_t cell_height, uint8_t* rows, size_t size) try {
  GLZ_USE_SCREEN(handle);
  return GetGlyphs(screen, cell_height, rows, size);
} catch (...) {
  return CaughtFailure(__func__);
}

}  // extern "C"

int SetGlyphs(OpenScreen* screen, int32_t cell_height, const uint8_t* rows, size_t size) {
  if (int status = CheckTable("glz_set_glyphs", cell_height, rows, size); status) return status;
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  std::memcpy(GraphicsGlyphTable(screen->context, cell_height)->rowBytes, rows, size);
  return GLZ_OK;
}

int GetGlyphs(OpenScreen* screen, int32_t cell_height, uint8_t* rows, size_t size) {
  if (int status = CheckTable("glz_get_glyphs", cell_height, rows, size); status) return status;
  std::lock_guard<ScreenLock> hold(screen->context->lock);
  std::memcpy(rows, GraphicsGlyphTable(screen->context, cell_height)->rowBytes, size);
  return GLZ_OK;
}

extern "C" {

int glz_builtin_glyphs(int32_t which, int32_t cell_height, uint8_t* rows, size_t size) try {
  if (int status = CheckTable("glz_builtin_glyphs", cell_height, rows, size); status) return status;
  if (which == GLZ_GLYPHS_PC) {
    const std::uint8_t* from = cell_height == 8    ? DefaultGlyphs8x8.data()
                               : cell_height == 14 ? DefaultGlyphs8x14.data()
                                                   : DefaultGlyphs8x16.data();
    std::memcpy(rows, from, size);
    return GLZ_OK;
  }
  if (which != GLZ_GLYPHS_CYRILLIC)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_builtin_glyphs: no set %d", which);
  const std::int32_t* from = cell_height == 8    ? Glyphs8x8.data()
                             : cell_height == 14 ? Glyphs8x14.data()
                                                 : Glyphs8x16.data();
  for (size_t i = 0; i < size; ++i) rows[i] = static_cast<uint8_t>(from[i] & 0xFF);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

// ---- Keys and events -----------------------------------------------------------------------

}  // extern "C"

namespace {

// Indexed by KeyEventKind, so the order must follow that enum. The assert below compares only the
// count, and would not notice two entries that changed places. NoInput has an entry, but the wait
// calls turn it into an error before FillEvent sees it.
constexpr glz_event_kind kEventKinds[] = {
    GLZ_EVENT_NONE,      GLZ_EVENT_KEY,  GLZ_EVENT_CLOSE, GLZ_EVENT_DISPLAY_LOST,
    GLZ_EVENT_INTERRUPT, GLZ_EVENT_WAKE, GLZ_EVENT_NONE,
};
static_assert(sizeof kEventKinds / sizeof kEventKinds[0] ==
              static_cast<int>(KeyEventKind::NoInput) + 1);

// The public flags do not tell left from right. LayerModifiers goes back to the left-hand key, so
// a right Alt that passes through both functions comes out as left Alt.
std::uint32_t PublicModifiers(std::uint32_t modifiers) {
  std::uint32_t out = 0;
  if (modifiers & ShiftModifier) out |= GLZ_MOD_SHIFT;
  if (modifiers & CtrlModifiers) out |= GLZ_MOD_CTRL;
  if (modifiers & AltModifiers) out |= GLZ_MOD_ALT;
  return out;
}

// The public modifiers as the screen layer keeps them (the left-hand keys).
std::uint32_t LayerModifiers(std::uint32_t modifiers) {
  std::uint32_t out = 0;
  if (modifiers & GLZ_MOD_SHIFT) out |= ShiftModifier;
  if (modifiers & GLZ_MOD_CTRL) out |= LeftCtrlModifier;
  if (modifiers & GLZ_MOD_ALT) out |= LeftAltModifier;
  return out;
}

// A null event is allowed, for a program that only wants to know that the wait ended. For kinds
// other than a key, the code, modifiers and text keep their initial values.
void FillEvent(const KeyEvent& from, glz_event* event) {
  if (event == nullptr) return;
  glz_event out = GLZ_EVENT_INIT;
  out.kind = kEventKinds[static_cast<int>(from.kind)];
  if (from.kind == KeyEventKind::Key) {
    out.code = from.code;
    out.scan_code = from.scanCode;
    out.modifiers = PublicModifiers(from.modifiers);
    // Enter types "\r" and Esc "\x1b", not the symbols drawn at their codes.
    if (from.code >= 0 && from.code <= 255)
      Cp866KeyText(static_cast<std::uint8_t>(from.code), out.text);
  }
  const std::size_t size = std::min<std::size_t>(event->size, sizeof out);
  std::memcpy(event, &out, size);
  // The copy has overwritten this field with the value from GLZ_EVENT_INIT, so the number of bytes
  // really filled is stored after it.
  event->size = static_cast<uint32_t>(size);
}

bool CheckEventRecord(const glz_event* event) {
  return event == nullptr || event->size >= offsetof(glz_event, code);
}

}  // namespace

extern "C" {

int glz_wait_event(glz_screen* handle, int32_t timeout_ms, glz_event* event) try {
  GLZ_USE_SCREEN(handle);
  if (event == nullptr || !CheckEventRecord(event))
    return Fail(GLZ_ERROR_ARGUMENT, "glz_wait_event: no event record");
  // A screen no person types on (headless) has only the keys the program stored: nothing else
  // will come.
  const bool typed = screen->entry->keys;
  const KeyEvent got = WaitForKeyEvent(screen->context, typed ? timeout_ms : 0);
  if (ClosedMeanwhile(screen)) return ClosedDuringWait("glz_wait_event");
  if (got.kind == KeyEventKind::NoInput || (!typed && got.kind == KeyEventKind::None))
    return Fail(GLZ_ERROR_NO_INPUT, "glz_wait_event: no key can come");
  FillEvent(got, event);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_wait_key(glz_screen* handle, glz_event* event) try {
  GLZ_USE_SCREEN(handle);
  if (!CheckEventRecord(event)) return Fail(GLZ_ERROR_ARGUMENT, "glz_wait_key: bad event record");
  // A screen no person types on (headless) has only the keys and wakes the program stored:
  // nothing else will come.
  if (!screen->entry->keys && !KeysStored(screen->context)) {
    const KeyEvent woken = WaitForKeyEvent(screen->context, 0);
    if (woken.kind != KeyEventKind::Wake)
      return Fail(GLZ_ERROR_NO_INPUT, "glz_wait_key: no key can come");
    FillEvent(woken, event);
    return GLZ_OK;
  }
  // The wait itself tests and clears the flag that every stored key sets; the oldest code tells
  // what ended it, and the rest are dropped.
  const bool graphics = GraphicsScreenOpen(screen->context);
  WaitForKey(screen->context);
  if (ClosedMeanwhile(screen)) return ClosedDuringWait("glz_wait_key");
  KeyEvent got{KeyEventKind::Wake, 0, 0, 0};
  if (graphics && !GraphicsScreenOpen(screen->context))
    got = {KeyEventKind::DisplayLost, 0, 0, 0};
  else if (KeysStored(screen->context))
    got = WaitForKeyEvent(screen->context, 0);
  else if (!graphics && ConsoleInputEnded(screen->context))
    got = {KeyEventKind::NoInput, 0, 0, 0};
  DropStoredKeys(screen->context);
  if (got.kind == KeyEventKind::NoInput)
    return Fail(GLZ_ERROR_NO_INPUT, "glz_wait_key: the input has ended");
  FillEvent(got, event);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_wake(glz_screen* handle) try {
  // Any thread, while another uses the screen or closes it: the wake takes no hold on it, and a
  // close waits for the wakes that saw the screen open.
  const Decoded d = Decode(handle);
  if (d.slot == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_wake: not an open screen");
  d.slot->wakers.fetch_add(1, std::memory_order_seq_cst);
  const bool open = (d.slot->state.load(std::memory_order_seq_cst) >> 2) == d.generation;
  if (open) WakeKeyWaits(d.slot->screen->context);
  d.slot->wakers.fetch_sub(1, std::memory_order_release);
  return open ? GLZ_OK : Fail(GLZ_ERROR_ARGUMENT, "glz_wake: not an open screen");
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_push_event(glz_screen* handle, const glz_event* event) try {
  GLZ_USE_SCREEN(handle);
  // The kind and the code are read of every event; the scan code and modifiers where they fit.
  if (event == nullptr || event->size < GLZ_FIELD_END(glz_event, code))
    return Fail(GLZ_ERROR_ARGUMENT, "glz_push_event: no event record of its kind and code");
  std::int32_t code = 0;
  switch (event->kind) {
    case GLZ_EVENT_KEY:
      if (event->code < 0 || (event->code > 255 && (event->code - 255) % 256 != 0) ||
          event->code > 255 + 256 * 255)
        return Fail(GLZ_ERROR_ARGUMENT, "glz_push_event: no key code %d", event->code);
      code = event->code;
      break;
    case GLZ_EVENT_CLOSE:
      code = CloseRequestKey;
      break;
    case GLZ_EVENT_INTERRUPT:
      code = InterruptRequestKey;
      break;
    case GLZ_EVENT_WAKE:
      WakeKeyWaits(screen->context);
      return GLZ_OK;
    default:
      return Fail(GLZ_ERROR_ARGUMENT, "glz_push_event: events of kind %d are not stored",
                  event->kind);
  }
  const int scan = event->size >= GLZ_FIELD_END(glz_event, scan_code) ? event->scan_code : 0;
  const std::uint32_t modifiers =
      event->size >= GLZ_FIELD_END(glz_event, modifiers) ? LayerModifiers(event->modifiers) : 0;
  if (GraphicsScreenOpen(screen->context)) {
    std::lock_guard<ScreenLock> hold(screen->context->lock);
    StoreWindowKeyCode(screen->context, code, scan, modifiers);
  } else {
    StoreConsoleKeyCode(screen->context, code,
                        ConsoleKeyEvent{true, 1, code <= 255 ? code : 0, scan, 0, modifiers});
  }
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

// ---- Sound ---------------------------------------------------------------------------------

int glz_beep(glz_screen* handle, int32_t frequency, int32_t duration_ms) try {
  GLZ_USE_SCREEN(handle);
  if (frequency < 20 || frequency > 20000 || duration_ms < 0 || duration_ms > 10000)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_beep: %d Hz for %d ms", frequency, duration_ms);
  FlushConsoleOutput(screen->context);
  screen->services.beep(frequency, duration_ms);
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

// ---- Files: text in UTF-8, PSF2 fonts, PNG pictures ----------------------------------------

int glz_print_utf8(glz_screen* handle, const char* text, ptrdiff_t length) try {
  GLZ_USE_SCREEN(handle);
  return PrintUtf8(screen, text, length);
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_load_psf2(glz_screen* handle, const char* path) try {
  GLZ_USE_SCREEN(handle);
  return LoadPsf2(screen, path);
} catch (...) {
  return CaughtFailure(__func__);
}

int glz_save_png(glz_screen* handle, const char* path) try {
  GLZ_USE_SCREEN(handle);
  if (!ShownPicture(screen)) return NoPicture("glz_save_png");
  return SavePicture(screen, ShownPicture(screen), path);
} catch (...) {
  return CaughtFailure(__func__);
}

}  // extern "C"
