# The layering the code keeps, run as a test: cmake -DROOT=<source folder> -P layering.cmake
# Every folder that holds C or C++ sources has a rule here (a folder without one fails, and so does
# a source file straight in platform/), and each of its files includes of the project only what
# its rule allows (a folder below one with a rule keeps that rule: screen/text/ is screen/'s):
#   glyphs/               glyphs/ alone: the bottom layer;
#   screen/               glyphs/ and screen/;
#   platform/shared/      those and what every platform shares (the back-end table, the virtual
#                         keys), and the headless back end the table always holds;
#   platform/headless/    those below and its own folder, no other back end: the null back end
#                         the library, the tests and the benchmarks run on everywhere;
#   platform/terminal/,   (the Linux back ends) their own folder and platform/linux/, where the
#   platform/sdl_window/  process-wide record they share lives;
#   platform/linux/       the Linux platform, which puts the terminal, the SDL window and the
#                         sound together: those and its own folder;
#   platform/windows/     the same for Windows: platform/windows*/;
#   platform/OTHER/       (each other back end: web, the Windows console and window) the shared
#                         folder and its own: no other back end, nothing of the library or the
#                         program;
#   library/              everything below it and the public interface;
#   include/glifoza/      the public interface alone;
#   demo/, examples/      the public interface (and their own folder);
#   tools/                the public interface, their own folder and the code page's table;
#   tests/, bench/, fuzz/ anything: they reach inside on purpose.
# glyphs/, screen/ and platform/headless/ include no system or library header either: of the
# <...> headers only the C++ standard library's (a name without a dot or a slash) and the
# compiler's vector intrinsics.
set(below_platform "glyphs/|screen/|platform/shared/")
# folder | the includes it may make (a regex; SELF_FOLDER is the file's own back-end folder) |
# whether it may include system headers
set(rules
  "glyphs|glyphs/|no"
  "screen|glyphs/|screen/|no"
  "platform/shared|${below_platform}|platform/headless/|yes"
  "platform/headless|${below_platform}|platform/headless/|no"
  "platform/terminal|${below_platform}|platform/terminal/|platform/linux/|yes"
  "platform/sdl_window|${below_platform}|platform/sdl_window/|platform/linux/|yes"
  "platform/linux|${below_platform}|platform/linux/|platform/terminal/|platform/sdl_window/|platform/headless/|yes"
  "platform/windows|${below_platform}|platform/windows[a-z_]*/|platform/headless/|yes"
  "platform/*|${below_platform}|SELF_FOLDER/|yes"
  "library|glyphs/|screen/|platform/|library/|glifoza/|yes"
  "include/glifoza|glifoza/|yes"
  "demo|demo/|glifoza/|yes"
  "examples|glifoza/|yes"
  "tools|tools/|glifoza/|glyphs/code_page_866\\.h|yes"
  "tests|.|yes"
  "bench|.|yes"
  "fuzz|.|yes")

# The rule of a file: that of its folder, else of the nearest folder above it with a rule;
# platform/* stands for each folder directly below platform/ without a rule of its own.
function(rule_of name out_rule out_self)
  get_filename_component(folder ${name} DIRECTORY)
  set(self "")
  while(NOT folder STREQUAL "")
    foreach(rule ${rules})
      string(REPLACE "|" ";" parts "${rule}")
      list(GET parts 0 ruled)
      if(ruled STREQUAL folder)
        set(${out_rule} "${rule}" PARENT_SCOPE)
        set(${out_self} "" PARENT_SCOPE)
        return()
      endif()
    endforeach()
    if(folder MATCHES "^platform/[^/]+$")
      list(FILTER rules INCLUDE REGEX "^platform/\\*\\|")
      set(${out_rule} "${rules}" PARENT_SCOPE)
      set(${out_self} "${folder}" PARENT_SCOPE)
      return()
    endif()
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
  set(${out_rule} "" PARENT_SCOPE)
endfunction()

# The source tree's folders, without the build folders (which may hold whole other trees: the
# Windows build's Wine prefix, the web build's system libraries) and version control.
file(GLOB tops RELATIVE ${ROOT} LIST_DIRECTORIES true ${ROOT}/*)
set(files)
foreach(top ${tops})
  if(NOT IS_DIRECTORY ${ROOT}/${top} OR top MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp
       ${ROOT}/${top}/*.c ${ROOT}/${top}/*.cpp)
  list(APPEND files ${found})
endforeach()
set(failures 0)
set(checked 0)
set(unruled)
foreach(name ${files})
  # Build folders and the page tests' node modules are none of the project's sources.
  if(name MATCHES "^(build[^/]*|[^/]*/build[^/]*|tests/web/node_modules)/" OR name MATCHES "/node_modules/")
    continue()
  endif()
  rule_of(${name} rule self)
  if(rule STREQUAL "")
    get_filename_component(folder ${name} DIRECTORY)
    list(APPEND unruled "${folder}")
    continue()
  endif()
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  list(POP_BACK parts system)
  list(JOIN parts "|" allowed)
  string(REPLACE "SELF_FOLDER" "${self}" allowed "${allowed}")
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${ROOT}/${name} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    # A file beside the including one, named without its folder (the public headers do so).
    get_filename_component(here ${name} DIRECTORY)
    if(EXISTS ${ROOT}/${here}/${included} AND NOT included MATCHES "/")
      continue()
    endif()
    if(NOT included MATCHES "^(${allowed})")
      message("${name}: #include \"${included}\" (${folder}/ may include only ${allowed})")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  if(system STREQUAL "no")
    file(STRINGS ${ROOT}/${name} system_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]*[./][^>]*>")
    foreach(line ${system_includes})
      if(NOT line MATCHES "<[a-z]*intrin\\.h>")
        message("${name}: ${line} (a system or library header)")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endif()
endforeach()
if(unruled)
  list(REMOVE_DUPLICATES unruled)
  foreach(folder ${unruled})
    message("${folder}/: no rule says what it may include (tests/layering.cmake)")
    math(EXPR failures "${failures} + 1")
  endforeach()
endif()
if(failures)
  message(FATAL_ERROR "${failures} includes break the layering")
endif()
message("layering: ${checked} files, each folder including only what its rule allows")
