// The browser platform layer: the page's text grid as the console, a canvas of the page as the
// graphics window, Web Audio for the beep, the browser's timers for every wait. The program runs
// on the page's only thread; whenever it waits, it gives the browser its turn.
#pragma once

#include <cstdint>

struct ConsoleDevice;
struct WindowBackend;

// The console device on the page's 80x25 text grid.
ConsoleDevice* PageConsole();
// The window back end on the page's canvas.
const WindowBackend* CanvasWindowBackend();
// The turn of the canvas's window, when one is open: the palette and the marked lines go to the
// canvas, the page's keys to the window's keyboard. It runs whenever the program waits, so a
// screen is shown once it has been drawn.
void ServeCanvasTurn();

// The page's calls (platform/web/page_calls.js).
extern "C" {
// The grid and the glyphs its cells are drawn from: 256 * cellHeight entries of one row byte.
void glifoza_console_open(int columns, int rows, const std::int32_t* glyphs, int cellHeight);
// n cells from (x, y): their text, their codes and the colour attribute they are drawn in.
void glifoza_console_write(int x, int y, const char* utf8, int length, const std::uint8_t* codes,
                           int n, int attribute);
// The cells a move leaves, and the filled ones, become blanks in the given attribute.
void glifoza_console_move(int left, int top, int right, int bottom, int destX, int destY, int fill);
void glifoza_console_fill(int x, int y, int n, int attribute);
void glifoza_console_cursor(int x, int y);
void glifoza_console_flush();
int glifoza_canvas_open(int width, int height, const char* caption, int fullScreen);
// What the open canvas shows, for the page's label.
void glifoza_canvas_describe(int colours, int cellHeight, int columns, int rows);
void glifoza_canvas_close();
void glifoza_canvas_put(const std::uint32_t* pixels, int width, int first, int lines);
void glifoza_toggle_full_screen();
// The oldest key event the page has queued: 1 and its fields, or 0 when none is waiting.
int glifoza_next_key(int* fields, char* code, int codeSize);
int glifoza_input_pending();  // 1 while a key event is queued
void glifoza_beep(int frequency, int durationMs);
void glifoza_resting();
}
