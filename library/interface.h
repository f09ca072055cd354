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
// What a handle stands for while its screen is open (library/glifoza.cpp): a public call holds
// it for the call's length, and what it calls here gets it from that call.
struct OpenScreen;
// The screen layer's screen of an open screen.
ScreenContext* ScreenOf(const OpenScreen* screen);
// The calls behind glz_print, glz_set_glyphs and glz_get_glyphs, on a screen the caller holds.
int PrintBytes(OpenScreen* screen, const char* bytes, std::size_t length);
int SetGlyphs(OpenScreen* screen, int32_t cellHeight, const uint8_t* rows, std::size_t size);
int GetGlyphs(OpenScreen* screen, int32_t cellHeight, uint8_t* rows, std::size_t size);

// The calls that read or write files and text encodings (library/files.cpp), on a screen the
// caller holds.
int PrintUtf8(OpenScreen* screen, const char* text, std::ptrdiff_t length);
int LoadPsf2(OpenScreen* screen, const char* path);
int SavePicture(OpenScreen* screen, GraphicsScreen* picture, const char* path);
