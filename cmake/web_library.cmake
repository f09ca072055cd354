# libglifoza for the web (emscripten): the static library alone, from the same layers as on the
# desktop with the page's back ends (platform/web: the canvas as the window, the text grid as the
# terminal) in place of the terminal and SDL. A program built with it links the page's calls
# (page_calls.js) and the waits that give the browser its turn (ASYNCIFY) through the target.
# platform/web/CMakeLists.txt builds the demonstration's page from the same sources.
set(root ${CMAKE_CURRENT_LIST_DIR}/..)
file(GLOB glifoza_web_sources CONFIGURE_DEPENDS ${root}/glyphs/*.cpp ${root}/screen/*.cpp
     ${root}/library/*.cpp ${root}/platform/headless/*.cpp ${root}/platform/web/*.cpp)
# The browser build has no zlib: web_files.cpp takes the place of the file calls. The page has
# one thread, its window served in turns (web_screen_window.cpp).
list(REMOVE_ITEM glifoza_web_sources ${root}/library/font_file.cpp ${root}/library/png_writer.cpp
     ${root}/screen/screen_window.cpp)
add_library(glifoza_static STATIC ${glifoza_web_sources} ${root}/platform/virtual_keys.cpp)
set_target_properties(glifoza_static PROPERTIES OUTPUT_NAME glifoza)
target_include_directories(glifoza_static PRIVATE ${root})
target_include_directories(glifoza_static PUBLIC $<BUILD_INTERFACE:${root}/include>)
set(page_calls ${root}/platform/web/page_calls.js)
target_link_options(glifoza_static INTERFACE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                    -sALLOW_MEMORY_GROWTH=1 "SHELL:--js-library ${page_calls}")
include(${CMAKE_CURRENT_LIST_DIR}/glifoza_package.cmake)
