// The POSIX file calls the library's file code makes (opening, flushing, writing at an offset,
// looking at links and owners), as Windows' C library has them, for the Windows build: included
// by library/ files after the POSIX headers, which mingw-w64 has in part. Files open binary
// (Windows' default is text) and are not inherited by child processes; a regular file never
// blocks, and there is no controlling terminal to avoid.
#pragma once

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

#ifndef O_CLOEXEC
#define O_CLOEXEC (O_BINARY | O_NOINHERIT)
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef _PC_NAME_MAX
#define _PC_NAME_MAX 1
#endif
// The C library knows no symbolic links (stat reads through them) and no owners: a file's owner
// and permissions are its folder's access rules, which a new file beside it gets as well.
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif

// NTFS and FAT take names of up to 255 characters in every folder.
inline long pathconf(const char*, int) { return 255; }
inline int fsync(int fd) { return _commit(fd); }
inline char* realpath(const char* path, char* resolved) {
  return resolved ? _fullpath(resolved, path, 260) : _fullpath(nullptr, path, 0);
}
// Room is taken as the file grows; the caller goes on as on a file system without the call.
inline int posix_fallocate(int, long long, long long) { return EOPNOTSUPP; }
inline long long pwrite(int fd, const void* bytes, std::size_t count, long long offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _write(fd, bytes, static_cast<unsigned>(count > 0x7FFFFFFF ? 0x7FFFFFFF : count));
}
inline int lstat(const char* path, struct stat* status) { return stat(path, status); }
inline int geteuid() { return 0; }
inline int getegid() { return 0; }
inline int fchown(int, int, int) { return 0; }
inline int fchmod(int, int) { return 0; }

#endif
