// The file readers and writers of a build without zlib and libpng: the web page's, which has no
// files of the visitor's to read fonts from or write pictures to. The library's file calls say
// so. (cmake/web_sources.cmake takes this file in place of font_file.cpp and png_writer.cpp.)
#include "glifoza/glifoza.h"
#include "library/font_file.h"
#include "library/png_writer.h"

FontFile ReadFontFile(const char* path) {
  return {GLZ_ERROR_FILE, std::string(path ? path : "") + ": a web page reads no files", {}};
}

PngResult WritePng(const char* path, const PngPicture&) {
  return {GLZ_ERROR_FILE, std::string(path ? path : "") + ": a web page writes no files"};
}
