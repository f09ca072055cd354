// Every call of glifoza.hpp in both its forms, compiled but never run: the wrapper's calls must
// fit the C interface under the strictest warnings, and the std::nothrow forms must remain
// alone when exceptions are off.
#include <type_traits>

#include "glifoza/glifoza.hpp"

// Compile-time checks pin down how a screen is owned and what an error derives from, then two
// functions put the calls through overload resolution and conversion. The first passes
// std::nothrow, takes results through out parameters and gathers the statuses in one integer. The
// second takes results as return values and leaves failures to a single handler. Both feed what
// they obtain into a returned number, so the results count as used.
static_assert(!std::is_copy_constructible_v<glz::Screen> && !std::is_copy_assignable_v<glz::Screen>,
              "a screen is closed once, so it cannot be copied");
// Assignment is held to noexcept too, although it also closes the screen it replaces.
static_assert(std::is_nothrow_move_constructible_v<glz::Screen> &&
              std::is_nothrow_move_assignable_v<glz::Screen>);
// A handler for std::runtime_error therefore catches the library's errors as well.
static_assert(std::is_base_of_v<std::runtime_error, glz::Error>);

int UseWithoutExceptions() {
  auto [screen, status] = glz::Screen::Open({.backend = GLZ_BACKEND_HEADLESS}, std::nothrow);
  if (status != GLZ_OK) return status;
  // The operand of noexcept is not evaluated, so this prints nothing and opens no second screen.
  static_assert(
      noexcept(screen.Print("x", std::nothrow))&& noexcept(glz::Screen::Open({}, std::nothrow)));
  glz::Info info;
  glz::Cell cell;
  glz::TextSize size;
  glz::TextView view;
  glz::Colours colours;
  glz::Rgb rgb;
  glz::Pixels pixels;
  glz::Event event;
  std::uint32_t colour = 0;
  // One buffer serves the three glyph calls below, so they must all ask for 16 rows. Each code
  // takes 16 bytes: code 0x86 starts at byte 134 * 16 = 2144.
  std::uint8_t rows[GLZ_GLYPH_TABLE_SIZE(16)] = {};
  int s = screen.SetMode(GLZ_MODE_640X480X256, std::nothrow);
  s |= screen.GetInfo(info, std::nothrow);
  // Plain char text is code page 866 bytes and char8_t text is UTF-8; this line and the next spell
  // the same word through the two overloads.
  s |= screen.Print(std::string_view("\x8f\xe0\xa8\xa2\xa5\xe2"), std::nothrow);
  s |= screen.Print(u8"Привет", std::nothrow);
  s |= screen.Newline(std::nothrow);
  s |= screen.Clear(GLZ_CLEAR_SCREEN, std::nothrow);
  s |= screen.SetCursor(2, 3, std::nothrow);
  s |= screen.GetCursor(cell, std::nothrow);
  s |= screen.GetTextSize(size, std::nothrow);
  s |= screen.SetTextView(1, 10, std::nothrow);
  s |= screen.GetTextView(view, std::nothrow);
  s |= screen.SetColours(14, 1, std::nothrow);
  s |= screen.GetColours(colours, std::nothrow);
  s |= screen.SetPalette(1, {0, 0, 170}, std::nothrow);
  s |= screen.GetPalette(1, rgb, std::nothrow);
  s |= screen.PutPixel(1, 2, 15, std::nothrow);
  s |= screen.GetPixel(1, 2, colour, std::nothrow);
  s |= screen.FillRect(0, 0, 10, 10, 4, std::nothrow);
  s |= screen.LockPixels(pixels, std::nothrow);
  // The height comes from the lock just before, so the two calls must keep this order.
  s |= screen.UnlockPixels(0, pixels.height, std::nothrow);
  s |= screen.SavePng("shot.png", std::nothrow);
  s |= screen.InstallGlyphSets(std::nothrow);
  s |= screen.GetGlyphs(16, rows, std::nothrow);
  s |= screen.SetGlyphs(16, rows, std::nothrow);
  s |= screen.LoadPsf2("font.psf.gz", std::nothrow);
  s |= screen.PushEvent(event, std::nothrow);
  s |= screen.WaitEvent(0, event, std::nothrow);
  s |= screen.WaitKey(event, std::nothrow);
  s |= screen.Wake(std::nothrow);
  s |= screen.Beep(1000, 250, std::nothrow);
  s |= glz::BuiltinGlyphs(GLZ_GLYPHS_PC, 16, rows, std::nothrow);
  // Release gives up ownership; the handle must go into another screen, or nothing would close it.
  glz_screen* handle = screen.Release();
  glz::Screen again(handle);
  again.Close();
  // The version bits are mixed in as well, so the result is no pass or fail answer.
  return s | static_cast<int>(glz::Version() != 0) | static_cast<int>(*glz::VersionString());
}

#ifdef __cpp_exceptions
int UseWithExceptions() {
  try {
    glz::Screen screen = glz::Screen::Open({.mode = GLZ_MODE_640X480X16, .title = "use"});
    glz::Screen other = glz::Screen::Open();
    other = std::move(screen);
    // After the move the target must hold a screen and the source must be empty.
    if (!other || screen) return 1;
    screen.SetMode(GLZ_MODE_640X350X16);
    const glz::Info info = screen.GetInfo();
    screen.Print("text");
    screen.Print(u8"Привет, мир");
    screen.Newline();
    screen.Clear();
    screen.SetCursor(1, 1);
    const glz::Cell cell = screen.GetCursor();
    const glz::TextSize size = screen.GetTextSize();
    screen.SetTextView(1, size.rows);
    const glz::TextView view = screen.GetTextView();
    screen.SetColours(14, 1);
    const glz::Colours colours = screen.GetColours();
    screen.SetPalette(14, {255, 255, 85});
    const glz::Rgb rgb = screen.GetPalette(14);
    screen.PutPixel(0, 0, 15);
    const std::uint32_t colour = screen.GetPixel(0, 0);
    screen.FillRect(0, 0, info.width, 8, 1);
    const glz::Pixels pixels = screen.LockPixels();
    screen.UnlockPixels(0, pixels.height);
    screen.SavePng("shot.png");
    // A std::string path must be accepted as well as a literal.
    screen.SavePng(std::string("shot.png"));
    screen.InstallGlyphSets();
    const std::vector<std::uint8_t> rows = screen.GetGlyphs(14);
    screen.SetGlyphs(14, rows);
    screen.LoadPsf2("font.psf.gz");
    screen.LoadPsf2(std::string("font.psf.gz"));
    glz::Event event = screen.WaitEvent(100);
    screen.PushEvent(event);
    event = screen.WaitEvent();
    screen.WaitKey();
    screen.Wake();
    screen.Beep(1000, 250);
    const std::vector<std::uint8_t> builtin = glz::BuiltinGlyphs(GLZ_GLYPHS_CYRILLIC, 8);
    // colour is a std::uint32_t, which makes the inner sum unsigned; the cast brings it back to
    // int before it joins the signed terms.
    return cell.row + view.first + static_cast<int>(colours.foreground + rgb.red + colour) +
           static_cast<int>(builtin.size());
  } catch (const glz::Error& error) {
    return error.Status();
  }
}
#endif
