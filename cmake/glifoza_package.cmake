# How other projects find and use libglifoza, included by the top-level CMakeLists.txt once the
# library targets exist: glifoza_shared (libglifoza.so.1) and glifoza_static (libglifoza.a).
#   - the public headers as a header set, each compiled on its own in the build
#     (VERIFY_INTERFACE_HEADER_SETS);
#   - glifoza::shared, glifoza::static and glifoza::glifoza, the same names in this build tree
#     (add_subdirectory, FetchContent) as from an install (find_package(glifoza 1 CONFIG));
#   - the install rules, unless GLIFOZA_INSTALL is OFF: the libraries, the headers, the CMake
#     package, glifoza.pc, the manual pages of section 3 and the Python package, in the
#     components "library" (what programs need at run time), "development" and "python".
include(CMakePackageConfigHelpers)

# A project that takes glifoza in through add_subdirectory or FetchContent usually wants none of
# glifoza's files in its own install tree.
option(GLIFOZA_INSTALL "Install glifoza's library, program, headers and package files"
       ${PROJECT_IS_TOP_LEVEL})
# The Python package goes where the system's Python 3 looks under the prefix: on Debian
# lib/python3.N/dist-packages (/usr/local/lib/python3.N/dist-packages for `make install`; the
# Debian package moves it to /usr/lib/python3/dist-packages), elsewhere site-packages.
set(glifoza_python_dir lib/python3/dist-packages)
find_program(GLIFOZA_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(GLIFOZA_SYSTEM_PYTHON)
  execute_process(COMMAND ${GLIFOZA_SYSTEM_PYTHON} -c
    "import sys; print('%d.%d' % sys.version_info[:2])" OUTPUT_VARIABLE python_version
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE python_failed)
  if(NOT python_failed AND EXISTS /etc/debian_version)
    set(glifoza_python_dir lib/python${python_version}/dist-packages)
  elseif(NOT python_failed)
    set(glifoza_python_dir lib/python${python_version}/site-packages)
  endif()
endif()
set(GLIFOZA_PYTHON_DIR ${glifoza_python_dir} CACHE STRING
    "Where the Python package goes, under the install prefix")

set(glifoza_headers ${PROJECT_SOURCE_DIR}/include/glifoza/glifoza.h
                    ${PROJECT_SOURCE_DIR}/include/glifoza/glifoza.hpp)
# The C header is checked as C99 as well (the C++ wrapper as C++20, the project's standard).
if(NOT CMAKE_C_COMPILER_LOADED AND NOT EMSCRIPTEN)
  enable_language(C)
endif()
set(glifoza_kinds)
foreach(kind shared static)
  if(NOT TARGET glifoza_${kind})
    continue()
  endif()
  list(APPEND glifoza_kinds ${kind})
  target_sources(glifoza_${kind} PUBLIC FILE_SET HEADERS
    BASE_DIRS ${PROJECT_SOURCE_DIR}/include FILES ${glifoza_headers})
  set_target_properties(glifoza_${kind} PROPERTIES EXPORT_NAME ${kind}
    VERIFY_INTERFACE_HEADER_SETS ON C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  add_library(glifoza::${kind} ALIAS glifoza_${kind})
endforeach()
# A program in C links libglifoza.a with the C compiler, which leaves out the C++ run-time the
# library's objects need.
if(TARGET glifoza_static AND NOT EMSCRIPTEN)
  target_link_libraries(glifoza_static INTERFACE "$<$<NOT:$<LINK_LANGUAGE:CXX>>:stdc++>"
                        "$<$<NOT:$<LINK_LANGUAGE:CXX>>:m>")
endif()
# As from an install: the shared library where there is one.
list(GET glifoza_kinds 0 glifoza_default_kind)
add_library(glifoza::glifoza ALIAS glifoza_${glifoza_default_kind})
if(BUILD_TESTING AND PROJECT_IS_TOP_LEVEL)
  # Every header compiles on its own, with nothing included before it.
  add_custom_target(glifoza_header_check ALL)
  add_dependencies(glifoza_header_check all_verify_interface_header_sets)
endif()

if(NOT GLIFOZA_INSTALL)
  return()
endif()

set(glifoza_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/glifoza)
foreach(kind ${glifoza_kinds})
  install(TARGETS glifoza_${kind} EXPORT glifoza-${kind}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library  # a DLL, on Windows
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
)
  install(EXPORT glifoza-${kind} NAMESPACE glifoza:: FILE glifoza-${kind}-targets.cmake
    DESTINATION ${glifoza_cmake_dir} COMPONENT development)
endforeach()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/glifozaConfig.cmake.in
  ${PROJECT_BINARY_DIR}/glifozaConfig.cmake INSTALL_DESTINATION ${glifoza_cmake_dir})
# A program built for 1.n runs with every 1.m: the same major version is what counts.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/glifozaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/glifozaConfig.cmake
  ${PROJECT_BINARY_DIR}/glifozaConfigVersion.cmake
  DESTINATION ${glifoza_cmake_dir} COMPONENT development)

# glifoza.pc, written at install time: its prefix is the one the install is made for
# (`cmake --install --prefix /usr` for the Debian packages), whatever the build was configured
# with.
set(glifoza_pc_template ${CMAKE_CURRENT_LIST_DIR}/glifoza.pc.in)
# What a program linking libglifoza.a links besides. On Windows the file names its prefix by
# where it lies (the unpacked package may be anywhere).
if(WIN32)
  set(glifoza_pc_libs_private "-lz -lstdc++ -lwinpthread -luser32 -lgdi32 -lwinmm")
  set(glifoza_pc_prefix "\\\${pcfiledir}/../..")
else()
  set(glifoza_pc_libs_private "-lz -ldl -pthread -lstdc++ -lm")
  set(glifoza_pc_prefix "\${CMAKE_INSTALL_PREFIX}")
endif()
install(CODE "
  set(prefix \"${glifoza_pc_prefix}\")
  set(libs_private \"${glifoza_pc_libs_private}\")
  set(libdir_relative \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir_relative \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(version \"${PROJECT_VERSION}\")
  configure_file(\"${glifoza_pc_template}\" \"${PROJECT_BINARY_DIR}/pc/glifoza.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/pc/glifoza.pc\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
" COMPONENT development)

# Suppression files for valgrind and ThreadSanitizer, for programs that use the library: what the
# libraries its window is made with (SDL 2, Xlib, xcb, D-Bus) keep or do unseen.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/suppressions/valgrind.supp
              ${PROJECT_SOURCE_DIR}/packaging/suppressions/thread-sanitizer.supp
        DESTINATION ${CMAKE_INSTALL_DATADIR}/glifoza COMPONENT development)

# The manual pages of section 3: one a group, and under each function's name a link to its
# group's page (the names of a page's NAME line).
file(GLOB glifoza_man3 CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man3/*.3)
install(FILES ${glifoza_man3} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
set(glifoza_man_links ${PROJECT_BINARY_DIR}/man3-links)
file(REMOVE_RECURSE ${glifoza_man_links})
file(MAKE_DIRECTORY ${glifoza_man_links})
foreach(page ${glifoza_man3})
  get_filename_component(page_name ${page} NAME)
  file(STRINGS ${page} name_line REGEX "^glz_.* \\\\- ")
  string(REGEX REPLACE " \\\\- .*" "" names "${name_line}")
  string(REPLACE ", " ";" names "${names}")
  foreach(name ${names})
    file(CREATE_LINK ${page_name} ${glifoza_man_links}/${name}.3 SYMBOLIC)
  endforeach()
endforeach()
install(DIRECTORY ${glifoza_man_links}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
  COMPONENT development)

# The Python package: plain files that reach libglifoza.so.1 through ctypes.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/python/glifoza DESTINATION ${GLIFOZA_PYTHON_DIR}
  COMPONENT python FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
