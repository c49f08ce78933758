# Shared helpers for declaring the project's targets.

# Warnings for the project's own code; third-party headers come in as SYSTEM.
function(veltrane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)
  if(VELTRANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The folder a target's headers are spelled from by default: the root of its
# tree, so an include names the layer it reaches into ("main/trees/trees.h").
# Libraries outside src/ keep "Folder/header.h".
function(_veltrane_default_include dir out)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/src" "${dir}")
  if(rel MATCHES "^\\.\\." OR IS_ABSOLUTE "${rel}")
    get_filename_component(base "${dir}/.." ABSOLUTE)
  else()
    set(base "${PROJECT_SOURCE_DIR}/src")
  endif()
  set(${out} "${base}" PARENT_SCOPE)
endfunction()

# Links the headers of folder SRC (and of its sub-folders that are no target of
# their own) into TARGET's include folder, spelled relative to BASE.
function(_veltrane_link_headers target src base)
  file(RELATIVE_PATH rel "${base}" "${src}")
  if(rel MATCHES "^\\.\\.")
    message(FATAL_ERROR "${target}: INCLUDE ${base} is not the folder ${src} or one above it")
  endif()
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  if(rel STREQUAL "")
    set(dest "${root}")
  else()
    set(dest "${root}/${rel}")
  endif()
  file(MAKE_DIRECTORY "${dest}")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${src}" "${src}/*.h" "${src}/*.hpp")
  foreach(h IN LISTS headers)
    get_filename_component(dir "${h}" DIRECTORY)
    set(own TRUE)
    while(NOT dir STREQUAL "")
      if(EXISTS "${src}/${dir}/CMakeLists.txt")
        set(own FALSE)
      endif()
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
    if(own)
      get_filename_component(hdir "${dest}/${h}" DIRECTORY)
      file(MAKE_DIRECTORY "${hdir}")
      file(CREATE_LINK "${src}/${h}" "${dest}/${h}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

# Publishes the headers of the current folder for TARGET with SCOPE (PUBLIC or
# INTERFACE), spelled relative to BASE ("Folder/header.h" when BASE is the
# folder above). The headers are linked into a folder of the build tree that
# holds this target's headers only, so a target sees the headers of the
# libraries it links and no others. Sub-folders with a CMakeLists.txt of their
# own are other targets and are left out. Folders that add sources to the
# target with target_sources() get their headers published too, spelled
# relative to the folder above them, once every folder has been read.
function(veltrane_public_headers target scope base)
  set(root "${PROJECT_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${root}")
  _veltrane_link_headers(${target} "${CMAKE_CURRENT_SOURCE_DIR}" "${base}")
  target_include_directories(${target} ${scope} "${root}")
  set_property(GLOBAL APPEND PROPERTY VELTRANE_HEADER_TARGETS ${target})
  get_property(deferred GLOBAL PROPERTY VELTRANE_HEADER_PARTS_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY VELTRANE_HEADER_PARTS_DEFERRED TRUE)
    cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _veltrane_publish_parts)
  endif()
endfunction()

function(_veltrane_publish_parts)
  get_property(targets GLOBAL PROPERTY VELTRANE_HEADER_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(own ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    set(done "")
    foreach(f IN LISTS sources)
      if(NOT IS_ABSOLUTE "${f}")
        continue()
      endif()
      get_filename_component(dir "${f}" DIRECTORY)
      file(RELATIVE_PATH generated "${PROJECT_BINARY_DIR}" "${dir}")
      if(NOT generated MATCHES "^\\.\\.")
        continue()
      endif()
      file(RELATIVE_PATH inside "${own}" "${dir}")
      if(NOT inside MATCHES "^\\.\\." OR dir IN_LIST done)
        continue()
      endif()
      list(APPEND done "${dir}")
      _veltrane_default_include("${dir}" base)
      _veltrane_link_headers(${target} "${dir}" "${base}")
    endforeach()
  endforeach()
endfunction()

# veltrane_library(NAME SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [INCLUDE dir])
# A static library whose headers are included relative to INCLUDE (default:
# src/ for the game's targets, the folder above for the others); only targets
# that link it see them.
function(veltrane_library name)
  cmake_parse_arguments(A "" "INCLUDE" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(NOT A_INCLUDE)
    _veltrane_default_include("${CMAKE_CURRENT_SOURCE_DIR}" A_INCLUDE)
  endif()
  veltrane_public_headers(${name} PUBLIC "${A_INCLUDE}")
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  veltrane_warnings(${name})
endfunction()

# veltrane_header_library(NAME [DEPS ...] [INCLUDE dir])
# A header-only library: its headers and the libraries they need.
function(veltrane_header_library name)
  cmake_parse_arguments(A "" "INCLUDE" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  if(NOT A_INCLUDE)
    _veltrane_default_include("${CMAKE_CURRENT_SOURCE_DIR}" A_INCLUDE)
  endif()
  veltrane_public_headers(${name} INTERFACE "${A_INCLUDE}")
  target_link_libraries(${name} INTERFACE ${A_DEPS})
endfunction()

# veltrane_test(NAME SOURCES ... LIBS ...)
# A GoogleTest executable registered with CTest, one CTest entry per test case.
function(veltrane_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/headless_env.cpp")
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE VELTRANE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  veltrane_warnings(${name})
  # The headless drivers are set by headless_env.cpp: a list given to the
  # discovered tests' ENVIRONMENT keeps only its first entry.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# veltrane_fuzzer(NAME SOURCES ... LIBS ...)
# A libFuzzer target; its seed corpus lives in fuzz/corpus/NAME. Its seed test
# (CTest "FuzzSeeds.NAME") runs every seed once and fails when no seed reached
# the reader under test (fuzz/support/fuzz_reached.h).
function(veltrane_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  veltrane_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VELTRANE_FUZZERS ${name})
  file(GLOB seeds CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}/*")
  if(NOT seeds)
    message(FATAL_ERROR "${name} has no seed corpus in fuzz/corpus/${name}/")
  endif()
  add_test(NAME FuzzSeeds.${name} COMMAND ${name} ${seeds})
  set_tests_properties(FuzzSeeds.${name} PROPERTIES ENVIRONMENT
    "VELTRANE_FUZZ_EXPECT_REACHED=1;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# veltrane_benchmark(NAME SOURCES ... LIBS ...)
function(veltrane_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  veltrane_warnings(${name})
endfunction()

# Adds every sub-folder of DIR (recursively) that holds a CMakeLists.txt. A
# folder on the way that holds sources but no CMakeLists.txt is an error: its
# code would silently be left out of the build.
function(veltrane_add_subdirs_recursive dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${dir}/${child}")
      if(EXISTS "${dir}/${child}/CMakeLists.txt")
        add_subdirectory("${dir}/${child}")
      else()
        file(GLOB stray "${dir}/${child}/*.cpp" "${dir}/${child}/*.c" "${dir}/${child}/*.h" "${dir}/${child}/*.hpp")
        if(stray)
          message(FATAL_ERROR "${dir}/${child} holds sources but no CMakeLists.txt")
        endif()
        veltrane_add_subdirs_recursive("${dir}/${child}")
      endif()
    endif()
  endforeach()
endfunction()
