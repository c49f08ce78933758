# Installs the build into a fresh prefix and checks the layout a desktop
# expects: the program in bin/, the pack in the program-data folder (not
# beside the program), the desktop entry and the icon sizes.
# Arguments: -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()

include(GNUInstallDirs)
set(expected
  "${CMAKE_INSTALL_BINDIR}/veltrane"
  "${CMAKE_INSTALL_DATADIR}/veltrane/gameinfo.ini"
  "${CMAKE_INSTALL_DATADIR}/veltrane/graphics/ui/Interface1.png"
  "${CMAKE_INSTALL_DATADIR}/veltrane/worlds/lantern-trail/level-1.lvlx"
  "${CMAKE_INSTALL_DATADIR}/applications/veltrane.desktop")
foreach(size 16 32 48 128)
  list(APPEND expected "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps/veltrane.png")
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/${CMAKE_INSTALL_BINDIR}/assets")
  message(FATAL_ERROR "the pack was installed beside the program")
endif()

file(STRINGS "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/veltrane.desktop" entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=veltrane %f" "Icon=veltrane" "Terminal=false")
  list(FIND entry "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
