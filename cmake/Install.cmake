# Installing. The prefix, given at install time, picks one of two layouts:
#
#   cmake --install build --prefix ~/Applications/Zumbly.app
#     a bundle, the folder the updater replaces: the files below plus
#     Info.json (the bundle keys) and, written last, Seal.json
#   cmake --install build [--prefix /usr/local]    (DESTDIR=... to stage)
#     a system or packaged install in the FHS layout, updated by its package
#     manager: the files below, nothing at the prefix's top
#
# Both hold bin/zumbly, lib/zumbly/zumbly-desktop.so and share/: the desktop
# entry share/applications/<id>.desktop, the icon theme images
# share/icons/hicolor/<n>x<n>/apps/<id>.png, share/metainfo/<id>.metainfo.xml
# and share/man/man1/zumbly.1. A bundle's desktop entry is the template of the
# launcher entry it writes for itself at launch (with its own path in Exec).
# A prefix whose last folder ends in ".app" is a bundle.
#
# Included last: the seal covers only what was installed before it, so every
# other install rule must come earlier.
set(ZUMBLY_UPDATE_FEED_URL "" CACHE STRING "Address (https) of the update feed; empty: no updates")
set(ZUMBLY_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 raw Ed25519 public key that signs update archives")

function(zumbly_json_member json key value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(JSON json SET "${json}" "${key}" "\"${value}\"")
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

set(info "{}")
zumbly_json_member("${info}" CFBundleIdentifier "${ZUMBLY_APP_ID}" info)
zumbly_json_member("${info}" CFBundleName "Zumbly" info)
zumbly_json_member("${info}" CFBundleShortVersionString "${ZUMBLY_SHORT_VERSION}" info)
if(ZUMBLY_UPDATE_FEED_URL)
  zumbly_json_member("${info}" QuorixUpdateFeedURL "${ZUMBLY_UPDATE_FEED_URL}" info)
endif()
if(ZUMBLY_UPDATE_PUBLIC_KEY)
  zumbly_json_member("${info}" QuorixUpdatePublicKey "${ZUMBLY_UPDATE_PUBLIC_KEY}" info)
endif()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/bundle/Info.json CONTENT "${info}\n")

# The share/ tree, made in the build folder. Not in build/share: the program
# in build/bin would take the build tree for a system install.
set(share ${PROJECT_BINARY_DIR}/desktop-data/share)
configure_file(data/desktop-entry.in ${share}/applications/${ZUMBLY_APP_ID}.desktop @ONLY)
configure_file(data/metainfo.xml.in ${share}/metainfo/${ZUMBLY_APP_ID}.metainfo.xml @ONLY)
configure_file(data/zumbly.1.in ${share}/man/man1/zumbly.1 @ONLY)
# The icons come from the program's own icon renderer.
add_executable(zumbly_make_icons tools/make_icons.cpp)
target_link_libraries(zumbly_make_icons PRIVATE zumbly_sprites)
set(icons_made ${PROJECT_BINARY_DIR}/desktop-data/icons.stamp)
add_custom_command(OUTPUT ${icons_made}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${share}/icons
  COMMAND zumbly_make_icons ${share}/icons/hicolor ${ZUMBLY_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${icons_made}
  DEPENDS zumbly_make_icons
  COMMENT "Rendering the icon theme images" VERBATIM)
add_custom_target(zumbly_icons ALL DEPENDS ${icons_made})

set_target_properties(zumbly PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
install(TARGETS zumbly RUNTIME DESTINATION bin)
install(TARGETS zumbly_desktop LIBRARY DESTINATION lib/zumbly)
install(DIRECTORY ${share}/ DESTINATION share)
install(CODE "set(ZUMBLY_INFO_JSON \"${PROJECT_BINARY_DIR}/bundle/Info.json\")
              set(ZUMBLY_SEAL_SCRIPT \"${PROJECT_SOURCE_DIR}/cmake/SealBundle.cmake\")")
install(SCRIPT cmake/InstallLayout.cmake)
