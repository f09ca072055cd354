# Run by `cmake --install` after the fonts are in place (GLIFOZA_FONTCONFIG_DIR, GLIFOZA_DATADIR
# and GLIFOZA_RULE come from tools/CMakeLists.txt).
#
# The fontconfig rule is linked into fontconfig's configuration folder: the only place it reads
# rules from. Into a staging root (DESTDIR, as the Debian package is built) the link is made
# there and nothing else is run: the package's scripts index the fonts on the target system.
# Installed for real, the X11 font folder gets its index (fonts.scale, fonts.dir), without which
# the X server refuses the folder, and fontconfig's cache is refreshed.
set(data "${CMAKE_INSTALL_PREFIX}/${GLIFOZA_DATADIR}")
set(link "$ENV{DESTDIR}${GLIFOZA_FONTCONFIG_DIR}/conf.d/${GLIFOZA_RULE}")
set(target "${data}/fontconfig/conf.avail/${GLIFOZA_RULE}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${GLIFOZA_FONTCONFIG_DIR}/conf.d")
file(CREATE_LINK "${target}" "${link}" RESULT linked SYMBOLIC)
if(linked STREQUAL "0")
  message(STATUS "Installing: ${link}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
else()
  message(WARNING "Cannot link ${link} (${linked}). Fontconfig turns the bitmap fonts away "
    "without it; as root: ln -s ${target} ${GLIFOZA_FONTCONFIG_DIR}/conf.d/, or for one "
    "user: mkdir -p ~/.config/fontconfig/conf.d && ln -s ${target} ~/.config/fontconfig/conf.d/")
endif()

if("$ENV{DESTDIR}" STREQUAL "")
  set(misc "${data}/fonts/X11/misc")
  find_program(MKFONTSCALE mkfontscale)
  find_program(MKFONTDIR mkfontdir)
  if(MKFONTSCALE AND MKFONTDIR)
    execute_process(COMMAND ${MKFONTSCALE} "${misc}" RESULT_VARIABLE scaled)
    execute_process(COMMAND ${MKFONTDIR} "${misc}" RESULT_VARIABLE indexed)
    if(scaled EQUAL 0 AND indexed EQUAL 0)
      message(STATUS "Indexed: ${misc}/fonts.dir (a running X server: xset fp rehash, or "
        "xset +fp ${misc} once if the folder is not in its font path)")
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${misc}/fonts.dir" "${misc}/fonts.scale")
    else()
      message(WARNING "mkfontdir ${misc} failed: the X server will not take that folder")
    endif()
  else()
    message(WARNING "mkfontdir not found (xfonts-utils): ${misc} has no index for the X server")
  endif()
  find_program(FC_CACHE fc-cache)
  if(FC_CACHE)
    execute_process(COMMAND ${FC_CACHE} "${data}/fonts" OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
