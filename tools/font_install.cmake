# Run by `cmake --install` after the fonts are in place (GLIFOZA_FONTCONFIG_DIR, GLIFOZA_DATADIR,
# GLIFOZA_RULE and GLIFOZA_BUILD come from tools/CMakeLists.txt).
#
# An install writes under its prefix and nowhere else, unless it is the system's own install
# (the prefix /usr or /usr/local, which fontconfig's configuration reads fonts from) or goes into
# a staging root (DESTDIR, as the Debian package is built), where the rest of the system is the
# staging root's. Only then is the fontconfig rule linked into fontconfig's configuration folder,
# the only place it reads rules from, and only where that name is free or is the link that this
# build's earlier install made: a file or link that another install or a package put there is
# left as it is, and the message says what to link instead. Into a staging root nothing else is
# run: the package's scripts index the fonts on the target system. Installed for real, the X11
# font folder gets its index (fonts.scale, fonts.dir), without which the X server refuses the
# folder, and for the system's install fontconfig's cache is refreshed (it lives outside the
# prefix, in /var/cache/fontconfig or the user's ~/.cache).
set(data "${CMAKE_INSTALL_PREFIX}/${GLIFOZA_DATADIR}")
set(installed_link "${GLIFOZA_FONTCONFIG_DIR}/conf.d/${GLIFOZA_RULE}")  # as the manifest names it
set(link "$ENV{DESTDIR}${installed_link}")
set(target "${data}/fontconfig/conf.avail/${GLIFOZA_RULE}")
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" REALPATH)
if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
  set(system_install TRUE)
else()
  set(system_install FALSE)
endif()
set(how_to_link "as root: ln -s ${target} ${GLIFOZA_FONTCONFIG_DIR}/conf.d/, or for one user: "
  "mkdir -p ~/.config/fontconfig/conf.d && ln -s ${target} ~/.config/fontconfig/conf.d/")
string(CONCAT how_to_link ${how_to_link})

# The manifests name the files without the staging root: `make uninstall` finds it here.
file(WRITE "${GLIFOZA_BUILD}/install_destdir.txt" "$ENV{DESTDIR}")

# Whether the link at the name is the one an earlier install from this build made (its
# manifest lists it, and it still points at this install's rule).
set(ours FALSE)
if(IS_SYMLINK "${link}")
  file(READ_SYMLINK "${link}" points_at)
  file(GLOB manifests "${GLIFOZA_BUILD}/install_manifest*.txt")
  foreach(manifest ${manifests})
    file(STRINGS "${manifest}" listed)
    list(FIND listed "${installed_link}" listed_at)
    if(points_at STREQUAL target AND NOT listed_at EQUAL -1)
      set(ours TRUE)
    endif()
  endforeach()
endif()

if(NOT system_install AND "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Not linked: ${GLIFOZA_FONTCONFIG_DIR}/conf.d/${GLIFOZA_RULE} (the prefix "
    "${CMAKE_INSTALL_PREFIX} is not the system's: this install writes nothing outside it). "
    "Fontconfig turns the bitmap fonts away without the rule; to use them, "
    "${how_to_link}, and add ${data}/fonts to fontconfig's folders.")
elseif(ours)
  message(STATUS "Up-to-date: ${link}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed_link}")
elseif(EXISTS "${link}" OR IS_SYMLINK "${link}")
  set(what "a file")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" points_at)
    set(what "a link to ${points_at}")
  endif()
  message(STATUS "Not linked: ${link} is ${what} that this install did not make, and stays as "
    "it is. If it is not the glifoza rule, remove it and then ${how_to_link}")
else()
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${GLIFOZA_FONTCONFIG_DIR}/conf.d")
  file(CREATE_LINK "${target}" "${link}" RESULT linked SYMBOLIC)
  if(linked STREQUAL "0")
    message(STATUS "Installing: ${link}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed_link}")
  else()
    message(WARNING "Cannot link ${link} (${linked}). Fontconfig turns the bitmap fonts away "
      "without it; ${how_to_link}")
  endif()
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
  if(FC_CACHE AND system_install)
    execute_process(COMMAND ${FC_CACHE} "${data}/fonts" OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
