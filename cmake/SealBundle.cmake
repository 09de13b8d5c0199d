# Writes Seal.json into an application bundle: the SHA-256 of every file and
# the target of every symbolic link, relative to the bundle. The updater
# refuses a downloaded bundle whose entries differ from its seal.
#   cmake -DBUNDLE=/path/to/Zumbly.app -P cmake/SealBundle.cmake
# Links are recorded, never followed (policy CMP0009).
cmake_minimum_required(VERSION 3.25)
if(NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}")
  message(FATAL_ERROR "SealBundle: BUNDLE must name a bundle folder")
endif()
file(REMOVE "${BUNDLE}/Seal.json")
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${BUNDLE}" "${BUNDLE}/*")
list(SORT entries)

function(json_quote out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(files "")
set(links "")
foreach(rel IN LISTS entries)
  json_quote(key "${rel}")
  if(IS_SYMLINK "${BUNDLE}/${rel}")
    file(READ_SYMLINK "${BUNDLE}/${rel}" target)
    json_quote(value "${target}")
    list(APPEND links "    ${key}: ${value}")
  else()
    file(SHA256 "${BUNDLE}/${rel}" hash)
    list(APPEND files "    ${key}: \"${hash}\"")
  endif()
endforeach()
list(JOIN files ",\n" files)
list(JOIN links ",\n" links)
file(WRITE "${BUNDLE}/Seal.json" "{\n  \"files\": {\n${files}\n  },\n  \"links\": {\n${links}\n  }\n}\n")
