# The part of the install that differs by layout (see Install.cmake); runs at
# install time, last. ZUMBLY_INFO_JSON and ZUMBLY_SEAL_SCRIPT are set by the
# install rule before it.
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
set(root "$ENV{DESTDIR}${prefix}")
if(prefix MATCHES "\\.app$")
  message(STATUS "Installing a bundle: ${root}")
  file(INSTALL "${ZUMBLY_INFO_JSON}" DESTINATION "${prefix}")
  # The seal covers exactly the bundle's own files, so it comes last; it is
  # listed with them, so an uninstall by the manifest removes it too.
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${root}" -P "${ZUMBLY_SEAL_SCRIPT}" COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/Seal.json")
else()
  message(STATUS "Installing for the system (FHS layout): ${root}")
  # Nothing in lib/ is linked (the module is opened by its path), and a
  # packaged program carries no search path of its own.
  file(RPATH_REMOVE FILE "${root}/bin/zumbly")
endif()
