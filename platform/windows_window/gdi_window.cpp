// The graphics window on GDI. The window belongs to the screen's window thread, which runs its
// messages between turns and sleeps in MsgWaitForMultipleObjects on an event that a print sets,
// so an idle window costs nothing. The picture is an 8-bit DIB section, one line per window line,
// whose colour table is the screen's palette: the framebuffer's lines go into it unconverted.
// Changed bands go to the window with SetDIBitsToDevice at scale 1; scaled by a whole factor in
// full screen, with StretchDIBits. A framebuffer of 2 or 4 bytes a pixel is converted into a
// 32-bit DIB instead. Every operation but Wake runs on the window thread.
#include "platform/windows_window/gdi_window.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/windows_window/gdi_keys.h"
#include "screen/window/screen_window.h"
#include "screen/window/window_messages.h"
#include "screen/window/window_picture.h"

namespace {

constexpr wchar_t kClassName[] = L"glifoza graphics window";
// Framed: a title bar with the system menu and the minimise box (and the maximise box where the
// form may switch), and no sizing border.
constexpr DWORD kFramedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullScreenStyle = WS_POPUP;

struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];  // the palette, as SetDIBitsToDevice and StretchDIBits read it
};

struct GdiWindow {
  WindowHost* host;  // the screen layer's side of this window
  GdiKeyState keys;
  HWND window;
  HANDLE wakeEvent;  // set by Wake, waited on with the window's messages
  int width, height, lineRepeat;
  int lines;  // window lines: height * lineRepeat
  bool fullScreen, fullScreenToggle;
  RECT framedPlace;  // the framed window's place, for the way back from full screen
  DibInfo info;
  HBITMAP dib;
  std::uint8_t* bits;  // the DIB section's pixels, top line first
  int stride;          // bytes from one DIB line to the next
  // For a 32-bit DIB: the palette as its pixels. For both: the window lines changed since the
  // last present.
  WindowPicture view;
  int scale, left, top;  // where the picture lies in the client area
  bool wholeWindow;      // the whole client area goes out at the next present
  bool showAll;          // HandleEvents' answer: the window needs the whole picture again
  bool closing;          // its own close is under way: the window's end is no loss
  bool lost;
};

// ---- The window class ------------------------------------------------------------------

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The module this code lives in (the program, or the library's DLL): the class is its own.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&WindowProcedure), &module);
  return module;
}

// A window class is the process's, registered once for all windows of the run.
bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = WindowProcedure;
    c.hInstance = ThisModule();
    c.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = kClassName;
    return RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// The window thread counts pixels as the display has them: a desktop scaled for a high
// resolution would otherwise stretch the picture and blur its glyphs. Systems before Windows 10
// 1607 have no such setting for a thread, and leave the picture as they please.
void UseDisplayPixels() {
  using SetContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  auto set = user ? reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(
                        GetProcAddress(user, "SetThreadDpiAwarenessContext")))
                  : nullptr;
  if (set) set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

// ---- The picture -----------------------------------------------------------------------

// A DIB section of bitsPerPixel (8 with the palette as its colour table, or 32), all black.
bool MakeDib(GdiWindow* w, int bitsPerPixel) {
  if (w->dib) DeleteObject(w->dib);
  w->dib = nullptr;
  w->bits = nullptr;
  BITMAPINFOHEADER& h = w->info.header;
  h = BITMAPINFOHEADER{};
  h.biSize = sizeof h;
  h.biWidth = w->width;
  h.biHeight = -w->lines;  // top-down, as the framebuffer
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = BI_RGB;
  h.biClrUsed = bitsPerPixel == 8 ? 256 : 0;
  void* bits = nullptr;
  w->dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&w->info), DIB_RGB_COLORS, &bits,
                            nullptr, 0);
  if (!w->dib || !bits) return false;
  w->bits = static_cast<std::uint8_t*>(bits);
  w->stride = (w->width * bitsPerPixel + 31) / 32 * 4;
  std::memset(w->bits, 0, static_cast<size_t>(w->stride) * w->lines);
  w->wholeWindow = true;
  return true;
}

void SetPalette(void* handle, const Rgb* colours, int count) {
  auto* w = static_cast<GdiWindow*>(handle);
  for (int i = 0; i < count && i < 256; ++i)
    w->info.colours[i] = RGBQUAD{colours[i].blue, colours[i].green, colours[i].red, 0};
  SetPictureColours(&w->view, colours, count);
  w->wholeWindow = true;  // a new colour table changes every pixel shown
}

// The band into the DIB, each line lineRepeat times: indexed lines as they are, others
// converted into 32-bit pixels.
void ShowLines(void* handle, const FramebufferBand* band) {
  auto* w = static_cast<GdiWindow*>(handle);
  const int bitsPerPixel = band->bytesPerPixel == 1 ? 8 : 32;
  if (w->info.header.biBitCount != bitsPerPixel && !MakeDib(w, bitsPerPixel)) return;
  if (!w->bits) return;
  if (bitsPerPixel == 32)
    return ShowBand(&w->view, *band, reinterpret_cast<std::uint32_t*>(w->bits),
                    static_cast<size_t>(w->stride) / 4);
  for (int line = 0; line < band->lines; ++line) {
    const int y = band->first + line;
    if (y < 0 || y >= w->height) continue;
    const std::uint8_t* from = band->pixels + static_cast<size_t>(line) * band->pitch;
    for (int r = 0; r < w->lineRepeat; ++r)
      std::memcpy(w->bits + static_cast<size_t>(y * w->lineRepeat + r) * w->stride, from,
                  static_cast<size_t>(w->width));
  }
  const int first = std::max(band->first, 0);
  const int end = std::min(band->first + band->lines, w->height);
  w->view.changed.Add(first * w->lineRepeat, end * w->lineRepeat);
}

// The largest whole scale at which the picture fits the client area, centred in it.
void PlacePicture(GdiWindow* w) {
  RECT client;
  if (!w->window || !GetClientRect(w->window, &client)) return;
  const int cw = client.right - client.left, ch = client.bottom - client.top;
  w->scale = std::max(1, std::min(cw / w->width, ch / w->lines));
  w->left = std::max(0, (cw - w->width * w->scale) / 2);
  w->top = std::max(0, (ch - w->lines * w->scale) / 2);
  w->wholeWindow = true;
}

// Window lines [first, end) from the DIB onto the device context, at the picture's place.
void DrawLines(const GdiWindow* w, HDC dc, int first, int end) {
  if (!w->bits || first >= end) return;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&w->info);
  const int count = end - first;
  if (w->scale == 1) {
    // SetDIBitsToDevice counts its source lines from the DIB's bottom, top-down or not.
    SetDIBitsToDevice(dc, w->left, w->top + first, static_cast<DWORD>(w->width),
                      static_cast<DWORD>(count), 0, w->lines - first - count, 0,
                      static_cast<UINT>(w->lines), w->bits, info, DIB_RGB_COLORS);
    return;
  }
  // Whole factors: each pixel becomes a square of scale x scale, no pixel blended.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, w->left, w->top + first * w->scale, w->width * w->scale, count * w->scale, 0,
                first, w->width, count, w->bits, info, DIB_RGB_COLORS, SRCCOPY);
}

// The whole client area: the picture, and black around it.
void DrawAll(const GdiWindow* w, HDC dc) {
  RECT client;
  if (!GetClientRect(w->window, &client)) return;
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, w->left, w->top, w->left + w->width * w->scale, w->top + w->lines * w->scale);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
  DrawLines(w, dc, 0, w->lines);
}

void Present(void* handle) {
  auto* w = static_cast<GdiWindow*>(handle);
  ChangedLines& changed = w->view.changed;
  if (!w->window || (changed.Empty() && !w->wholeWindow)) return;
  HDC dc = GetDC(w->window);
  if (!dc) return;
  if (w->wholeWindow)
    DrawAll(w, dc);
  else
    DrawLines(w, dc, changed.first, changed.end);
  ReleaseDC(w->window, dc);
  GdiFlush();
  w->wholeWindow = false;
  changed = {};
}

// ---- The window's forms ----------------------------------------------------------------

DWORD FramedStyle(const GdiWindow* w) {
  return kFramedStyle | (w->fullScreenToggle ? WS_MAXIMIZEBOX : 0);
}

MONITORINFO MonitorOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) {
    info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    info.rcWork = info.rcMonitor;
  }
  return info;
}

// The monitor under the mouse pointer, so the window opens where the user is looking.
MONITORINFO MonitorUnderPointer() {
  POINT pointer{};
  GetCursorPos(&pointer);
  return MonitorOf(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY));
}

// The framed window with its client area centred on the monitor; its title bar kept on the
// monitor's work area.
RECT FramedPlace(const GdiWindow* w, const MONITORINFO& monitor) {
  const RECT& m = monitor.rcMonitor;
  const int left = m.left + (m.right - m.left - w->width) / 2;
  const int top = m.top + (m.bottom - m.top - w->lines) / 2;
  RECT place = {left, top, left + w->width, top + w->lines};
  AdjustWindowRectEx(&place, FramedStyle(w), FALSE, 0);
  const LONG right = std::max<LONG>(0, monitor.rcWork.left - place.left);
  const LONG down = std::max<LONG>(0, monitor.rcWork.top - place.top);
  OffsetRect(&place, right, down);
  return place;
}

bool CreateGdiWindow(GdiWindow* w, const wchar_t* caption, bool fullScreen) {
  const MONITORINFO monitor = MonitorUnderPointer();
  w->framedPlace = FramedPlace(w, monitor);
  const RECT& place = fullScreen ? monitor.rcMonitor : w->framedPlace;
  w->closing = true;  // a window that fails on the way is no loss
  w->window = CreateWindowExW(
      0, kClassName, caption, fullScreen ? kFullScreenStyle : FramedStyle(w), place.left, place.top,
      place.right - place.left, place.bottom - place.top, nullptr, nullptr, ThisModule(), w);
  w->closing = false;
  if (!w->window) return false;
  w->fullScreen = fullScreen;
  PlacePicture(w);
  return true;
}

// The full-screen window over the whole of the monitor it is on.
void CoverMonitor(GdiWindow* w) {
  const MONITORINFO monitor = MonitorOf(MonitorFromWindow(w->window, MONITOR_DEFAULTTONEAREST));
  const RECT& m = monitor.rcMonitor;
  SetWindowPos(w->window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
               SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

// Between the framed window and one that covers its monitor, the picture scaled by the largest
// whole factor that fits and centred on black; and back to the framed window where it was.
void ToggleFullScreen(GdiWindow* w) {
  if (!w->fullScreenToggle || !w->window) return;
  HWND window = w->window;
  if (!w->fullScreen) {
    GetWindowRect(window, &w->framedPlace);
    SetWindowLongPtrW(window, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
    CoverMonitor(w);
  } else {
    const RECT& p = w->framedPlace;
    SetWindowLongPtrW(window, GWL_STYLE, FramedStyle(w) | WS_VISIBLE);
    SetWindowPos(window, HWND_TOP, p.left, p.top, p.right - p.left, p.bottom - p.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  }
  w->fullScreen = !w->fullScreen;
  PlacePicture(w);
  InvalidateRect(window, nullptr, FALSE);
  w->showAll = true;
}

// The window gone under the program (destroyed, or the session ending): as a lost display, the
// open window counts as closed by its close box and the run goes on in the console.
void LoseWindow(GdiWindow* w) {
  if (w->lost) return;
  w->lost = true;
  w->host->reportDisplayLost(w->host);
}

// ---- Messages --------------------------------------------------------------------------

// A key, character or close message through the screen's keyboard handling; false when the
// message is none of those.
bool DeliverKeyboardMessage(GdiWindow* w, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* result) {
  WindowMessage m;
  if (!GdiWindowMessage(&w->keys, message, wParam, lParam, &m)) return false;
  const WindowMessageResult answer = w->host->deliverMessage(w->host, m, GdiKeyboardState());
  if (answer == WindowMessageResult::Default) return false;
  if (answer == WindowMessageResult::ToggleFullScreen) ToggleFullScreen(w);
  *result = 0;
  return true;
}

// Messages the window answers itself; false leaves the message to DefWindowProcW.
bool HandleOwnMessage(GdiWindow* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(w->window, &paint)) {
        DrawAll(w, dc);
        EndPaint(w->window, &paint);
      }
      return true;
    }
    case WM_ERASEBKGND:
      *result = 1;  // the paint covers every pixel
      return true;
    case WM_SIZE:
      PlacePicture(w);  // the picture moves to the middle of the new size: all of it again
      InvalidateRect(w->window, nullptr, FALSE);
      return false;
    case WM_DISPLAYCHANGE:
      if (w->fullScreen) CoverMonitor(w);  // a new resolution: the screen covered again
      return false;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) w->showAll = true;
      return false;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:  // the maximise box asks for full screen; the window never grows
          ToggleFullScreen(w);
          return true;
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
          return true;  // not while the window is shown
        default:
          return false;
      }
    case WM_SYSCHAR:
      // A system key's character stores nothing, and without a menu bar the default handling
      // would only chime; Alt+Space still opens the window menu.
      return wParam != L' ';
    case WM_QUERYENDSESSION:
      *result = TRUE;
      return true;
    case WM_ENDSESSION:
      if (wParam) LoseWindow(w);
      return true;
    case WM_DESTROY:
      if (!w->closing) LoseWindow(w);
      w->window = nullptr;
      return true;
    default:
      return DeliverKeyboardMessage(w, message, wParam, lParam, result);
  }
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The probe of GdiWindowPossible comes without one.
    if (auto* w =
            static_cast<GdiWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)) {
      w->window = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    }
  }
  auto* w = reinterpret_cast<GdiWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = 0;
  if (w && w->window == window && HandleOwnMessage(w, message, wParam, lParam, &result))
    return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

// ---- The back end's operations -----------------------------------------------------------

void Close(void* handle) {
  auto* w = static_cast<GdiWindow*>(handle);
  w->closing = true;
  if (w->window) DestroyWindow(w->window);
  if (w->dib) DeleteObject(w->dib);
  if (w->wakeEvent) CloseHandle(w->wakeEvent);
  SetThreadExecutionState(ES_CONTINUOUS);  // the screen saver as the user set it
  delete w;
}

// The caption as the window takes it: UTF-8 as a program gives it, or, where the bytes are no
// UTF-8, the system's own code page, in which the program's file name may come.
void CaptionText(const char* caption, wchar_t* out, int size) {
  out[0] = L'\0';
  if (!caption) return;
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, caption, -1, out, size) > 0) return;
  if (MultiByteToWideChar(CP_ACP, 0, caption, -1, out, size) <= 0) out[0] = L'\0';
  out[size - 1] = L'\0';
}

void* Open(const WindowRequest* r) {
  if (!RegisterWindowClass() || r->width <= 0 || r->height <= 0 || r->lineRepeat <= 0)
    return nullptr;
  auto* w = new (std::nothrow) GdiWindow{};
  if (!w) return nullptr;
  w->host = r->host;
  w->width = r->width;
  w->height = r->height;
  w->lineRepeat = r->lineRepeat;
  w->lines = r->height * r->lineRepeat;
  w->fullScreenToggle = r->fullScreenToggle;
  w->scale = 1;
  w->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  StartWindowPicture(&w->view, ArgbPixels, r->width, r->height, r->lineRepeat);
  if (!w->wakeEvent || !MakeDib(w, 8)) {
    Close(w);
    return nullptr;
  }
  wchar_t caption[256] = L"";
  CaptionText(r->caption, caption, 256);
  UseDisplayPixels();
  // The form asked for first, then the other one.
  if (!CreateGdiWindow(w, caption, r->fullScreen) && !CreateGdiWindow(w, caption, !r->fullScreen)) {
    Close(w);
    return nullptr;
  }
  // The system's idle timers stay back while the window exists (for this thread, which ends
  // with the window).
  SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
  return w;
}

// The window made by Open, on the display and in front.
void Show(void* handle) {
  auto* w = static_cast<GdiWindow*>(handle);
  if (!w->window) return;
  ShowWindow(w->window, SW_SHOWNORMAL);
  SetForegroundWindow(w->window);
}

bool HandleEvents(void* handle) {
  auto* w = static_cast<GdiWindow*>(handle);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return std::exchange(w->showAll, false);
}

// Until a message comes for the thread, or Wake was called since the last wait. Messages that a
// look has already seen but left in the queue count too.
void WaitEvents(void* handle) {
  auto* w = static_cast<GdiWindow*>(handle);
  MsgWaitForMultipleObjectsEx(1, &w->wakeEvent, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Wake(void* handle) { SetEvent(static_cast<GdiWindow*>(handle)->wakeEvent); }

// A window is the thread's that made it and goes with that thread: no window stays for the next.
const WindowBackend kGdiWindowBackend = {
    .open = Open,
    .close = Close,
    .setPalette = SetPalette,
    .showLines = ShowLines,
    .present = Present,
    .handleEvents = HandleEvents,
    .waitEvents = WaitEvents,
    .wake = Wake,
    .show = Show,
    .closeForNext = nullptr,
};

}  // namespace

const WindowBackend* GdiWindowBackend() { return &kGdiWindowBackend; }

bool GdiWindowPossible() {
  // The answer holds for the run: a process keeps the desktop it started on.
  static const bool possible = [] {
    // A service's window station has no desktop anyone sees.
    USEROBJECTFLAGS flags{};
    HWINSTA station = GetProcessWindowStation();
    if (!station || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) ||
        (flags.dwFlags & WSF_VISIBLE) == 0 || !RegisterWindowClass())
      return false;
    // A desktop with no display behind it (Wine without an X server) refuses every window: a
    // hidden one tells, and is gone at once.
    HWND probe = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 ThisModule(), nullptr);
    if (probe) DestroyWindow(probe);
    return probe != nullptr;
  }();
  return possible;
}
