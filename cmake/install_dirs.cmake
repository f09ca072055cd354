# Where an install puts things. On Debian and its kin the libraries go to lib/<multiarch> under
# any prefix: the loader, pkg-config and CMake look there under /usr/local as under /usr, and the
# packages made from `cmake --install --prefix /usr` land where Debian puts libraries.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR}
   AND EXISTS /etc/debian_version AND NOT CMAKE_CROSSCOMPILING)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH
      "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
