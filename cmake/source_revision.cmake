# cmake -DGIT=git -DSOURCE=dir -DOUT=file -P source_revision.cmake
# Writes the short revision and the branch of the git checkout at SOURCE into
# the header OUT, as VELTRANE_GIT_REVISION and VELTRANE_GIT_BRANCH ("unknown"
# outside a checkout). The header is rewritten only when they changed, so a
# build without a new commit compiles nothing again.
set(revision "unknown")
set(branch "unknown")
execute_process(COMMAND "${GIT}" -C "${SOURCE}" rev-parse --short=12 HEAD
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(result EQUAL 0 AND out MATCHES "^[0-9a-f]+$")
  set(revision "${out}")
  execute_process(COMMAND "${GIT}" -C "${SOURCE}" rev-parse --abbrev-ref HEAD
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  # a branch name goes into a C string: only the characters branch names use
  if(result EQUAL 0 AND out MATCHES "^[A-Za-z0-9._/+-]+$")
    set(branch "${out}")
  endif()
endif()
set(text "#pragma once\n#define VELTRANE_GIT_REVISION \"${revision}\"\n#define VELTRANE_GIT_BRANCH \"${branch}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
