# Compiler settings of the fuzz build (ZUMBLY_FUZZ=ON): the project's own
# code is compiled with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage counters; Qt, OpenCV and the other system libraries
# are used as Debian ships them.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZUMBLY_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

# The fuzz build holds the fuzz targets only.
set(ZUMBLY_BUILD_TESTS OFF)
set(ZUMBLY_BUILD_BENCH OFF)

# -O1 whatever the build type: quicker to build than -O2, fast enough to
# fuzz, and with assertions left in. Line tables are all a report's stack
# needs, at a fraction of full debug information's cost.
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
  set(CMAKE_CXX_FLAGS_${config} "-O1 -gline-tables-only")
endforeach()

add_compile_options(
  -fsanitize=address,undefined -fsanitize=fuzzer-no-link
  # An undefined behaviour report stops the run, so libFuzzer keeps the input.
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
# Qt defines QT_NO_DEBUG outside debug builds, which drops its Q_ASSERTs: the
# bounds checks of its containers and strings in inline code of ours, which
# an index inside the allocated capacity would pass unseen by the sanitizer.
add_compile_definitions(QT_FORCE_ASSERTS)
