# The installable application bundle:
#   cmake --install build --prefix ~/Applications/Zumbly.app
# puts the program in bin/, the bundle keys in Info.json and the data in
# share/, then seals the whole (Seal.json) so the updater can check a
# downloaded copy. Included last: the seal covers only what was installed
# before it, so every other install rule must come earlier.
set(ZUMBLY_SHORT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}" CACHE STRING
    "Version shown to users and compared with the update feed")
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

set_target_properties(zumbly PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
install(TARGETS zumbly RUNTIME DESTINATION bin)
install(TARGETS zumbly_desktop LIBRARY DESTINATION lib/zumbly)
install(FILES ${PROJECT_BINARY_DIR}/bundle/Info.json DESTINATION .)
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DBUNDLE=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\"
                              -P \"${PROJECT_SOURCE_DIR}/cmake/SealBundle.cmake\" COMMAND_ERROR_IS_FATAL ANY)")
