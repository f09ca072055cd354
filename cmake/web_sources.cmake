# The library's sources for the web (emscripten), in glifoza_web_sources: the same layers as on the
# desktop, with the page's back ends (platform/web: the canvas as the window, the text grid as
# the terminal) in place of the terminal and SDL. Both the library (web_library.cmake) and the
# demonstration's page (platform/web/CMakeLists.txt) are built from this one list. Needs `root`.
# The browser build has no zlib or libpng: library/no_files.cpp takes the place of the files'
# readers and writers.
file(GLOB glifoza_web_sources CONFIGURE_DEPENDS ${root}/glyphs/*.cpp ${root}/screen/*.cpp
     ${root}/screen/*/*.cpp ${root}/platform/shared/*.cpp ${root}/platform/headless/*.cpp
     ${root}/platform/web/*.cpp)
list(APPEND glifoza_web_sources ${root}/library/files.cpp ${root}/library/glifoza.cpp
     ${root}/library/no_files.cpp)
