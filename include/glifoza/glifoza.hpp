// glifoza for C++20: the interface of glifoza.h as a screen object that closes itself.
//
//   glz::Screen screen = glz::Screen::Open({.backend = GLZ_BACKEND_HEADLESS,
//                                           .mode = GLZ_MODE_640X480X256});
//   screen.SetColours(14, 1);
//   screen.Print(u8"Привет, мир");
//   screen.SavePng("hello.png");
//
// A failed call throws glz::Error, which carries the call's status and the library's message:
// a screen that failed can rarely go on, and a program need not check every line. Each call
// also comes with std::nothrow as its last argument; that form returns the status instead and
// throws nothing, and it is the only form there is in a program built without exceptions.
// Print takes code page 866 bytes as std::string_view and UTF-8 as std::u8string_view.
// The rules of glifoza.h hold: one thread uses a screen at a time (another thread's call is
// refused as busy), and Wake may come from any.
#ifndef GLIFOZA_GLIFOZA_HPP
#define GLIFOZA_GLIFOZA_HPP

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glifoza.h"

namespace glz {

// A failed call: its status (a glz_status) and the library's message about it.
class Error : public std::runtime_error {
 public:
  Error(int status, const char* message) : std::runtime_error(message), status(status) {}
  int Status() const noexcept { return status; }

 private:
  int status;
};

#ifdef __cpp_exceptions
// Throws the status of a failed call, with the calling thread's last message.
inline void Check(int status) {
  if (status >= 0) return;
  const char* message = glz_last_error();
  throw Error(status, message && message[0] != '\0' ? message : glz_status_string(status));
}
#endif

// The options of Screen::Open, to be named as they are wanted:
// Screen::Open({.backend = GLZ_BACKEND_WINDOW, .mode = GLZ_MODE_640X480X16}).
struct Options {
  glz_backend backend = GLZ_BACKEND_AUTO;
  std::int32_t mode = GLZ_MODE_TEXT;
  std::int32_t depth = 0;        // modes 14 to 21: 8, 16 or 32; 0 for 8
  std::uint32_t flags = 0;       // GLZ_OPEN_*
  const char* title = nullptr;   // nullptr: the program's file name
  std::int32_t textColumns = 0;  // headless mode 0: the console's size; 0 for 80 x 25
  std::int32_t textRows = 0;
};

struct Cell {
  std::int32_t row;  // 1-based
  std::int32_t column;
};

struct TextSize {
  std::int32_t columns;
  std::int32_t rows;
};

struct TextView {
  std::int32_t first;  // 1-based, inclusive
  std::int32_t last;
};

struct Colours {
  std::uint32_t foreground;
  std::uint32_t background;
};

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

using Info = glz_screen_info;
using Pixels = glz_pixels;
using Event = glz_event;

inline std::uint32_t Version() noexcept { return glz_version(); }
inline const char* VersionString() noexcept { return glz_version_string(); }

struct Opened;

class Screen {
 public:
  // No screen: what a move or Close leaves, and what a failed Open gives with std::nothrow.
  Screen() noexcept = default;
  Screen(Screen&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  Screen& operator=(Screen&& other) noexcept {
    if (this != &other) {
      Close();
      handle = std::exchange(other.handle, nullptr);
    }
    return *this;
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() { Close(); }

  // Takes over a handle that glz_open gave; the Screen closes it.
  explicit Screen(glz_screen* handle) noexcept : handle(handle) {}
  // The handle for the C calls; it stays the Screen's.
  glz_screen* Handle() const noexcept { return handle; }
  // Gives the handle up: the caller closes it with glz_close.
  glz_screen* Release() noexcept { return std::exchange(handle, nullptr); }
  explicit operator bool() const noexcept { return handle != nullptr; }
  // Closes the screen now (as the destructor would); a screen without one stays so.
  void Close() noexcept { glz_close(std::exchange(handle, nullptr)); }

  // Opens a screen (see glz_open). The nothrow form gives the status with the screen, which has
  // no handle when the status is a failure: auto [screen, status] = Open(options, std::nothrow).
  static Opened Open(const Options& options, std::nothrow_t) noexcept;
#ifdef __cpp_exceptions
  static Screen Open(const Options& options = {});
#endif

  int SetMode(std::int32_t mode, std::nothrow_t) noexcept { return glz_set_mode(handle, mode); }
  int GetInfo(Info& info, std::nothrow_t) const noexcept {
    info = GLZ_SCREEN_INFO_INIT;
    return glz_get_info(handle, &info);
  }

  // Code page 866 bytes, with the output rules of glz_print.
  int Print(std::string_view bytes, std::nothrow_t) noexcept {
    return glz_print(handle, bytes.empty() ? "" : bytes.data(), bytes.size());
  }
  // UTF-8 text, with the characters code page 866 lacks as GLZ_REPLACEMENT_CODE.
  int Print(std::u8string_view text, std::nothrow_t) noexcept {
    const char* data = text.empty() ? "" : reinterpret_cast<const char*>(text.data());
    return glz_print_utf8(handle, data, static_cast<std::ptrdiff_t>(text.size()));
  }
  int Newline(std::nothrow_t) noexcept { return glz_newline(handle); }
  int Clear(std::int32_t area, std::nothrow_t) noexcept { return glz_clear(handle, area); }
  int SetCursor(std::int32_t row, std::int32_t column, std::nothrow_t) noexcept {
    return glz_set_cursor(handle, row, column);
  }
  int GetCursor(Cell& cell, std::nothrow_t) const noexcept {
    return glz_get_cursor(handle, &cell.row, &cell.column);
  }
  int GetTextSize(TextSize& size, std::nothrow_t) const noexcept {
    return glz_text_size(handle, &size.columns, &size.rows);
  }
  int SetTextView(std::int32_t first, std::int32_t last, std::nothrow_t) noexcept {
    return glz_set_text_view(handle, first, last);
  }
  int GetTextView(TextView& view, std::nothrow_t) const noexcept {
    return glz_get_text_view(handle, &view.first, &view.last);
  }

  int SetColours(std::uint32_t foreground, std::uint32_t background, std::nothrow_t) noexcept {
    return glz_set_colours(handle, foreground, background);
  }
  int GetColours(Colours& colours, std::nothrow_t) const noexcept {
    return glz_get_colours(handle, &colours.foreground, &colours.background);
  }
  int SetPalette(std::int32_t index, Rgb colour, std::nothrow_t) noexcept {
    return glz_set_palette(handle, index, colour.red, colour.green, colour.blue);
  }
  int GetPalette(std::int32_t index, Rgb& colour, std::nothrow_t) const noexcept {
    return glz_get_palette(handle, index, &colour.red, &colour.green, &colour.blue);
  }
  int PutPixel(std::int32_t x, std::int32_t y, std::uint32_t colour, std::nothrow_t) noexcept {
    return glz_put_pixel(handle, x, y, colour);
  }
  int GetPixel(std::int32_t x, std::int32_t y, std::uint32_t& colour,
               std::nothrow_t) const noexcept {
    return glz_get_pixel(handle, x, y, &colour);
  }
  int FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::uint32_t colour, std::nothrow_t) noexcept {
    return glz_fill_rect(handle, x, y, width, height, colour);
  }
  // Between the two, the program draws into pixels itself; no other call may come between.
  int LockPixels(Pixels& pixels, std::nothrow_t) noexcept {
    pixels = GLZ_PIXELS_INIT;
    return glz_lock_pixels(handle, &pixels);
  }
  int UnlockPixels(std::int32_t firstLine, std::int32_t endLine, std::nothrow_t) noexcept {
    return glz_unlock_pixels(handle, firstLine, endLine);
  }
  int SavePng(const char* path, std::nothrow_t) noexcept { return glz_save_png(handle, path); }

  int InstallGlyphSets(std::nothrow_t) noexcept { return glz_install_glyph_sets(handle); }
  // rows: GLZ_GLYPH_TABLE_SIZE(cellHeight) bytes.
  int SetGlyphs(std::int32_t cellHeight, std::span<const std::uint8_t> rows,
                std::nothrow_t) noexcept {
    return glz_set_glyphs(handle, cellHeight, rows.data(), rows.size());
  }
  int GetGlyphs(std::int32_t cellHeight, std::span<std::uint8_t> rows,
                std::nothrow_t) const noexcept {
    return glz_get_glyphs(handle, cellHeight, rows.data(), rows.size());
  }
  int LoadPsf2(const char* path, std::nothrow_t) noexcept { return glz_load_psf2(handle, path); }

  int WaitEvent(std::int32_t timeoutMs, Event& event, std::nothrow_t) noexcept {
    event = GLZ_EVENT_INIT;
    return glz_wait_event(handle, timeoutMs, &event);
  }
  int WaitKey(Event& event, std::nothrow_t) noexcept {
    event = GLZ_EVENT_INIT;
    return glz_wait_key(handle, &event);
  }
  // Safe from any thread.
  int Wake(std::nothrow_t) noexcept { return glz_wake(handle); }
  int PushEvent(const Event& event, std::nothrow_t) noexcept {
    return glz_push_event(handle, &event);
  }
  int Beep(std::int32_t frequency, std::int32_t durationMs, std::nothrow_t) noexcept {
    return glz_beep(handle, frequency, durationMs);
  }

#ifdef __cpp_exceptions
  void SetMode(std::int32_t mode) { Check(SetMode(mode, std::nothrow)); }
  Info GetInfo() const {
    Info info;
    Check(GetInfo(info, std::nothrow));
    return info;
  }
  void Print(std::string_view bytes) { Check(Print(bytes, std::nothrow)); }
  void Print(std::u8string_view text) { Check(Print(text, std::nothrow)); }
  void Newline() { Check(Newline(std::nothrow)); }
  void Clear(std::int32_t area = GLZ_CLEAR_DEFAULT) { Check(Clear(area, std::nothrow)); }
  void SetCursor(std::int32_t row, std::int32_t column) {
    Check(SetCursor(row, column, std::nothrow));
  }
  Cell GetCursor() const {
    Cell cell{};
    Check(GetCursor(cell, std::nothrow));
    return cell;
  }
  TextSize GetTextSize() const {
    TextSize size{};
    Check(GetTextSize(size, std::nothrow));
    return size;
  }
  void SetTextView(std::int32_t first, std::int32_t last) {
    Check(SetTextView(first, last, std::nothrow));
  }
  TextView GetTextView() const {
    TextView view{};
    Check(GetTextView(view, std::nothrow));
    return view;
  }
  void SetColours(std::uint32_t foreground, std::uint32_t background) {
    Check(SetColours(foreground, background, std::nothrow));
  }
  Colours GetColours() const {
    Colours colours{};
    Check(GetColours(colours, std::nothrow));
    return colours;
  }
  void SetPalette(std::int32_t index, Rgb colour) {
    Check(SetPalette(index, colour, std::nothrow));
  }
  Rgb GetPalette(std::int32_t index) const {
    Rgb colour{};
    Check(GetPalette(index, colour, std::nothrow));
    return colour;
  }
  void PutPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    Check(PutPixel(x, y, colour, std::nothrow));
  }
  std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const {
    std::uint32_t colour = 0;
    Check(GetPixel(x, y, colour, std::nothrow));
    return colour;
  }
  void FillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::uint32_t colour) {
    Check(FillRect(x, y, width, height, colour, std::nothrow));
  }
  Pixels LockPixels() {
    Pixels pixels;
    Check(LockPixels(pixels, std::nothrow));
    return pixels;
  }
  void UnlockPixels(std::int32_t firstLine, std::int32_t endLine) {
    Check(UnlockPixels(firstLine, endLine, std::nothrow));
  }
  void SavePng(const char* path) { Check(SavePng(path, std::nothrow)); }
  void SavePng(const std::string& path) { SavePng(path.c_str()); }

  void InstallGlyphSets() { Check(InstallGlyphSets(std::nothrow)); }
  void SetGlyphs(std::int32_t cellHeight, std::span<const std::uint8_t> rows) {
    Check(SetGlyphs(cellHeight, rows, std::nothrow));
  }
  std::vector<std::uint8_t> GetGlyphs(std::int32_t cellHeight) const {
    std::vector<std::uint8_t> rows(cellHeight > 0 ? GLZ_GLYPH_TABLE_SIZE(cellHeight) : 0);
    Check(GetGlyphs(cellHeight, rows, std::nothrow));
    return rows;
  }
  void LoadPsf2(const char* path) { Check(LoadPsf2(path, std::nothrow)); }
  void LoadPsf2(const std::string& path) { LoadPsf2(path.c_str()); }

  // The next event within timeoutMs (negative: for ever); kind GLZ_EVENT_NONE when it passed.
  Event WaitEvent(std::int32_t timeoutMs = -1) {
    Event event;
    Check(WaitEvent(timeoutMs, event, std::nothrow));
    return event;
  }
  // Until a key (or a close, a lost display, an interrupt, a wake): keys that came together end
  // one wait. The event tells what ended it.
  Event WaitKey() {
    Event event;
    Check(WaitKey(event, std::nothrow));
    return event;
  }
  void Wake() { Check(Wake(std::nothrow)); }
  void PushEvent(const Event& event) { Check(PushEvent(event, std::nothrow)); }
  void Beep(std::int32_t frequency, std::int32_t durationMs) {
    Check(Beep(frequency, durationMs, std::nothrow));
  }
#endif

 private:
  glz_screen* handle = nullptr;
};

// A screen and the status of opening it.
struct Opened {
  Screen screen;
  int status;
};

inline Opened Screen::Open(const Options& options, std::nothrow_t) noexcept {
  glz_open_options o = GLZ_OPEN_OPTIONS_INIT;
  o.backend = options.backend;
  o.mode = options.mode;
  o.depth = options.depth;
  o.flags = options.flags;
  o.title = options.title;
  o.text_columns = options.textColumns;
  o.text_rows = options.textRows;
  glz_screen* handle = nullptr;
  const int status = glz_open(&o, &handle);
  return {Screen(status == GLZ_OK ? handle : nullptr), status};
}

#ifdef __cpp_exceptions
inline Screen Screen::Open(const Options& options) {
  Opened opened = Open(options, std::nothrow);
  Check(opened.status);
  return std::move(opened.screen);
}
#endif

// The library's own glyph sets without a screen: GLZ_GLYPHS_CYRILLIC or GLZ_GLYPHS_PC.
inline int BuiltinGlyphs(std::int32_t which, std::int32_t cellHeight, std::span<std::uint8_t> rows,
                         std::nothrow_t) noexcept {
  return glz_builtin_glyphs(which, cellHeight, rows.data(), rows.size());
}
#ifdef __cpp_exceptions
inline std::vector<std::uint8_t> BuiltinGlyphs(std::int32_t which, std::int32_t cellHeight) {
  std::vector<std::uint8_t> rows(cellHeight > 0 ? GLZ_GLYPH_TABLE_SIZE(cellHeight) : 0);
  Check(BuiltinGlyphs(which, cellHeight, rows, std::nothrow));
  return rows;
}
#endif

}  // namespace glz

#endif  // GLIFOZA_GLIFOZA_HPP
