// What the files of library/ share behind the public interface.
#pragma once

#include <cstddef>

#include "glifoza/glifoza.h"

struct GraphicsScreen;
struct ScreenContext;

// Keeps the message for the calling thread's glz_last_error() and returns the status.
#ifdef __MINGW_PRINTF_FORMAT
#define GLZ_PRINTF_FORMAT __MINGW_PRINTF_FORMAT  // the C99 printf of mingw-w64 (%zu, %lld)
#else
#define GLZ_PRINTF_FORMAT printf
#endif
int Fail(int status, const char* format, ...) __attribute__((format(GLZ_PRINTF_FORMAT, 2, 3)));
// The status of a failure thrown inside a call, for the handler of the function-try-block that
// every call of the C interface is (no exception may cross it: it would end a C program):
// memory that ran out (std::bad_alloc) is GLZ_ERROR_MEMORY; a thread or another resource the
// system would not give (std::system_error) is GLZ_ERROR_BACKEND. Called only inside a handler.
int CaughtFailure(const char* call) noexcept;
// True for a handle glz_open gave out and glz_close has not taken back.
bool LiveScreen(const glz_screen* screen);
// The screen layer's screen behind a live handle.
ScreenContext* ScreenOf(const glz_screen* screen);

// The calls that read or write files and text encodings (library/files.cpp). The screen is live.
int PrintUtf8(glz_screen* screen, const char* text, std::ptrdiff_t length);
int LoadPsf2(glz_screen* screen, const char* path);
int SavePicture(glz_screen* screen, GraphicsScreen* picture, const char* path);
