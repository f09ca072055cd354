// A page has no files of the visitor's to read fonts from or write pictures to (and the browser
// build has no zlib): the library's file calls say so.
#include "glifoza/glifoza.h"
#include "library/font_file.h"
#include "library/png_writer.h"

FontFile ReadFontFile(const char* path) {
  return {GLZ_ERROR_FILE, std::string(path ? path : "") + ": a web page reads no files", {}};
}

PngResult WritePng(const char* path, const PngPicture&) {
  return {GLZ_ERROR_FILE, std::string(path ? path : "") + ": a web page writes no files"};
}
