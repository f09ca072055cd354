# libglifoza for the web (emscripten): the static library alone, from the same layers as on the
# desktop with the page's back ends (platform/web: the canvas as the window, the text grid as the
# terminal) in place of the terminal and SDL. A program built with it links the page's calls
# (page_calls.js) and the waits that give the browser its turn (ASYNCIFY) through the target.
# platform/web/CMakeLists.txt builds the demonstration's page from the same sources.
set(root ${CMAKE_CURRENT_LIST_DIR}/..)
include(${CMAKE_CURRENT_LIST_DIR}/web_sources.cmake)
add_library(glifoza_static STATIC ${glifoza_web_sources})
set_target_properties(glifoza_static PROPERTIES OUTPUT_NAME glifoza)
target_include_directories(glifoza_static PRIVATE ${root})
target_include_directories(glifoza_static PUBLIC $<BUILD_INTERFACE:${root}/include>)
set(page_calls ${root}/platform/web/page_calls.js)
target_link_options(glifoza_static INTERFACE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                    -sALLOW_MEMORY_GROWTH=1 "SHELL:--js-library ${page_calls}")
include(${CMAKE_CURRENT_LIST_DIR}/glifoza_package.cmake)
