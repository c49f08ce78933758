# Shared helpers for declaring the project's targets.

# Warnings for the project's own code; third-party headers come in as SYSTEM.
function(veltrane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)
  if(VELTRANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# veltrane_library(NAME SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [INCLUDE dir])
# A static library whose public include folder is INCLUDE (default: the folder
# above the current one, so headers are included as "Folder/header.h").
function(veltrane_library name)
  cmake_parse_arguments(A "" "INCLUDE" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(NOT A_INCLUDE)
    get_filename_component(A_INCLUDE "${CMAKE_CURRENT_SOURCE_DIR}/.." ABSOLUTE)
  endif()
  target_include_directories(${name} PUBLIC ${A_INCLUDE})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  veltrane_warnings(${name})
endfunction()

# veltrane_test(NAME SOURCES ... LIBS ...)
# A GoogleTest executable registered with CTest, one CTest entry per test case.
function(veltrane_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE VELTRANE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  veltrane_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# veltrane_fuzzer(NAME SOURCES ... LIBS ...)
# A libFuzzer target; its seed corpus lives in fuzz/corpus/NAME.
function(veltrane_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  veltrane_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VELTRANE_FUZZERS ${name})
endfunction()

# veltrane_benchmark(NAME SOURCES ... LIBS ...)
function(veltrane_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  veltrane_warnings(${name})
endfunction()

# Adds every sub-folder of DIR (recursively) that holds a CMakeLists.txt.
function(veltrane_add_subdirs_recursive dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${dir}/${child}")
      if(EXISTS "${dir}/${child}/CMakeLists.txt")
        add_subdirectory("${dir}/${child}")
      else()
        veltrane_add_subdirs_recursive("${dir}/${child}")
      endif()
    endif()
  endforeach()
endfunction()
