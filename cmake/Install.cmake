# `cmake --install`: the programs, the modules they open and the shared
# libraries go together into <prefix>/lib/brisk (modules are found beside
# the running program), with links to the programs in <prefix>/bin; the
# user guide sits beside them; desktop entries and the icon go where the
# desktop looks for them. Data files live in ~/.local/share/Brisk once
# installed, since the program folder is not writable then.
include(GNUInstallDirs)
set(BRISK_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/brisk)

set(_brisk_install_targets)
foreach(target MervoBox MervoTray brisk-ctl brisk-record brisk-virtual brisk-settings
               brisk_platform brisk_graph brisk_components brisk_virtual_box
               BoxEncoder MervoRes Huevane Tardix Ostrand)
  if(TARGET ${target})
    list(APPEND _brisk_install_targets ${target})
  endif()
endforeach()
install(TARGETS ${_brisk_install_targets}
  RUNTIME DESTINATION ${BRISK_INSTALL_DIR}
  LIBRARY DESTINATION ${BRISK_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/Brisk.html DESTINATION ${BRISK_INSTALL_DIR})
foreach(program MervoBox MervoTray brisk-ctl)
  if(TARGET ${program})
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(CREATE_LINK \"../${BRISK_INSTALL_DIR}/${program}\"
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/docs/MervoBox.desktop ${CMAKE_SOURCE_DIR}/docs/MervoTray.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/docs/brisk.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
