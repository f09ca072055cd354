# The layering the code keeps, run as a test: cmake -DROOT=<source folder> -P layering.cmake
#   glyphs/            includes nothing of screen/, platform/, library/ or demo/;
#   screen/            includes nothing of platform/, library/ or demo/;
#   platform/headless/ (the null back end, the same on every platform) includes nothing of the
#                      other back ends, library/ or demo/;
#   all three          include no system or library header: of the <...> headers only the C++
#                      standard library's (a name without a dot or a slash) and the compiler's
#                      vector intrinsics.
set(rules
  "glyphs|screen/|platform/|library/|demo/"
  "screen|platform/|library/|demo/"
  "platform/headless|platform/[a-z_]+\\.h|platform/web/|library/|demo/")
set(failures 0)
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  list(JOIN parts "|" above)
  file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH name ${ROOT} ${file})
    file(STRINGS ${file} layer_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${above})")
    foreach(line ${layer_includes})
      message("${name}: ${line} (not for ${folder}/ to include)")
      math(EXPR failures "${failures} + 1")
    endforeach()
    file(STRINGS ${file} system_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]*[./][^>]*>")
    foreach(line ${system_includes})
      if(NOT line MATCHES "<[a-z]*intrin\\.h>")
        message("${name}: ${line} (a system or library header)")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} includes break the layering")
endif()
message("layering: glyphs/ below screen/, neither includes a platform header; the headless back "
        "end includes no other")
