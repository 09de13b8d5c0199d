# Adds to the list named by srcs_var a generated file that lists those sources.
# Qt's automoc only re-scans a target when one of its known inputs changes;
# a file added by the glob is not one of them, so the listing (rewritten only
# when the set of files changes) stands in for the whole set.
function(zumbly_source_listing name srcs_var)
  string(JOIN "\n// " body ${${srcs_var}})
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cpp)
  file(CONFIGURE OUTPUT ${listing}
       CONTENT "// Sources of ${name}:\n// ${body}\n")
  set(${srcs_var} ${${srcs_var}} ${listing} PARENT_SCOPE)
endfunction()

# One static library per src/ folder. Sources are picked up from the folder so
# that work on different files never touches the same list. EXCLUDE takes
# regular expressions of files that belong to other targets.
function(zumbly_library name folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  zumbly_source_listing(${name} srcs)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# A test executable made of a tests/ folder's files, linked with the test
# runner (tests/support/test_main.cpp). Sets made_var to whether one was made.
function(zumbly_test_executable name folder libs made_var)
  file(GLOB srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  set(${made_var} FALSE PARENT_SCOPE)
  if(NOT srcs)
    return()
  endif()
  zumbly_source_listing(${name} srcs)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE zumbly_test_support ${libs})
  set(${made_var} TRUE PARENT_SCOPE)
endfunction()

# One GoogleTest executable per tests/ folder. Every test case runs in its own
# process (and so its own HOME, see tests/support/test_main.cpp).
# PROPERTIES are added to every test's.
function(zumbly_test name folder)
  cmake_parse_arguments(ARG "" "" "LIBS;PROPERTIES" ${ARGN})
  zumbly_test_executable(${name} ${folder} "${ARG_LIBS}" made)
  if(made)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS ${name} TIMEOUT 120 ${ARG_PROPERTIES})
  endif()
endfunction()

# The start of a test command under its own Xvfb (tests/support/with-xvfb),
# with the tool that tells it the compositor runs.
set(ZUMBLY_WITH_XVFB ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb
  --wait-tool $<TARGET_FILE:zumbly-wait-for-compositor>)

# A test executable that needs a real X server: runs once under its own Xvfb
# with a compositor. XVFB_ARGS go to tests/support/with-xvfb (--screen WxHxD,
# --no-compositor, --wm PROGRAM).
function(zumbly_x11_test name folder)
  cmake_parse_arguments(ARG "" "" "LIBS;XVFB_ARGS" ${ARGN})
  zumbly_test_executable(${name} ${folder} "${ARG_LIBS}" made)
  if(made)
    add_dependencies(${name} zumbly-wait-for-compositor)
    add_test(NAME ${name} COMMAND ${ZUMBLY_WITH_XVFB} ${ARG_XVFB_ARGS} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS x11 TIMEOUT 300)
  endif()
endfunction()
