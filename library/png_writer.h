// Pictures saved as PNG files: 8-bit RGB, each row unfiltered, compressed with zlib.
//
// The file is written under a temporary name in the same folder (".name.XXXXXX", the name cut
// where it would make the temporary one too long), flushed to the disk and then renamed over the
// path, so a full disk, a missing folder, a file size limit or any other failure leaves no
// partial file behind and an existing file at the path as it was. A new file's permissions are
// those the process's umask gives; a file that is replaced keeps its permissions (and, where the
// process may give them, its owner and group). A symbolic link to a file stays a link: the file
// it names is replaced. A link to a missing file, and a path that is no regular file (a pipe, a
// device, a folder), are refused. A file with other hard links is written in place, after the
// whole picture is encoded in memory, so that all its names show the new picture.
#pragma once

#include <cstdint>
#include <string>

// A picture handed to the writer one row at a time, so that it never needs a copy whole.
struct PngPicture {
  int width;  // 1 or more pixels
  int height;
  void* context;
  // Writes row y (0 at the top) as width pixels of three bytes: red, green, blue.
  void (*row)(void* context, int y, std::uint8_t* rgb);
};

// GLZ_OK, or a failure and what went wrong (the path and the system's reason).
struct PngResult {
  int status;           // GLZ_OK, GLZ_ERROR_ARGUMENT, GLZ_ERROR_FILE or GLZ_ERROR_MEMORY
  std::string message;  // "" for GLZ_OK
};

PngResult WritePng(const char* path, const PngPicture& picture);
