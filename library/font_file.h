// A font file's bytes, unpacked when it is gzipped (as console fonts are kept).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No console font comes near this; it keeps a small file that unpacks without end from taking
// the memory.
inline constexpr std::size_t FontFileLimit = std::size_t(16) << 20;

struct FontFile {
  int status;           // GLZ_OK, or GLZ_ERROR_ARGUMENT, _FILE, _FORMAT or _MEMORY
  std::string message;  // "" for GLZ_OK
  std::vector<std::uint8_t> bytes;
};

// Reads the file at path whole: as it is, or unpacked when it is gzipped. A file that cannot be
// opened or read, or that is no regular file (a pipe, a device), is GLZ_ERROR_FILE; damaged
// gzip data, or more than FontFileLimit bytes, GLZ_ERROR_FORMAT.
FontFile ReadFontFile(const char* path);
