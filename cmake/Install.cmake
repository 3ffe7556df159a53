# Install tree and Debian package. Programs in bin, the private installer
# action in lib/svtuner, data in share/svtuner (where the programs look for
# it: ../share/svtuner from their own folder), and the desktop files in their
# standard places. Targets that a build leaves out are skipped.
include(GNUInstallDirs)
set(SVT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/svtuner)
set(SVT_PRIVATE_DIR lib/svtuner)
set(SVT_APP_ID example.sonvale.svtuner)

foreach(program svtuner svtuner-analyze dxlauncher)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET setupaid)
  install(TARGETS setupaid LIBRARY DESTINATION ${SVT_PRIVATE_DIR})
  install(TARGETS setupaid-call RUNTIME DESTINATION ${SVT_PRIVATE_DIR})
endif()

if(TARGET svt_language_modules)
  install(FILES ${CMAKE_BINARY_DIR}/svtunkor.rcc DESTINATION ${SVT_DATA_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION ${SVT_DATA_DIR}/help
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png")
# The help pages also lie in the build tree's help/, one folder up from the
# programs, so that they find them there as they do when installed.
file(GLOB SVT_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*)
foreach(page ${SVT_HELP_PAGES})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/help/${name} COPYONLY)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/svtuner)

# The menu entry names both programs by their full installed paths, so the
# launcher never picks up a program of the same name from the folder the
# desktop starts it in. The prefix is the one given at install time.
install(CODE "
  set(SVT_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/resources/desktop/${SVT_APP_ID}.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/${SVT_APP_ID}.desktop\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/${SVT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${SVT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(page svtuner svtuner-analyze dxlauncher)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The application icon, drawn by skingen at the hicolor theme's sizes.
if(TARGET skingen)
  set(SVT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(SVT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
  set(SVT_ICON_FILES)
  foreach(size ${SVT_ICON_SIZES})
    list(APPEND SVT_ICON_FILES ${SVT_ICON_DIR}/${size}x${size}/svtuner.png)
  endforeach()
  add_custom_command(
    OUTPUT ${SVT_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:skingen> --icons ${SVT_ICON_DIR}
    DEPENDS skingen
    COMMENT "Drawing the application icon"
    VERBATIM)
  add_custom_target(svt_app_icons ALL DEPENDS ${SVT_ICON_FILES})
  foreach(size ${SVT_ICON_SIZES})
    install(FILES ${SVT_ICON_DIR}/${size}x${size}/svtuner.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

# Debian package: the install step calls the installer action.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME svtuner)
set(CPACK_PACKAGE_VENDOR Sonvale)
set(CPACK_PACKAGE_CONTACT "Sonvale <tuner@sonvale.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time chromatic instrument tuner")
set(CPACK_PACKAGE_DESCRIPTION
    "Sonvale Tuner listens to the microphone or line-in and shows the nearest note, the\n\
deviation in cents on a needle gauge, the note on a stave and a keyboard, and the\n\
signal as a waveform or spectrum. It tunes general instruments, guitars and pianos.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://sonvale.example/tuner/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond what the linked libraries bring: what dxlauncher checks for, the
# synthesizer (opened at run time), the platform plugin and the soundfont.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfluidsynth3, libqt6gui6, timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, libasound2-plugins, xdg-utils, pavucontrol")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(SVT_INSTALLED_PRIVATE_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${SVT_PRIVATE_DIR})
foreach(script postinst postrm)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/${script}.in ${CMAKE_BINARY_DIR}/debian/${script}
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst ${CMAKE_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# Installs into a temporary prefix, checks and runs what it installed,
# uninstalls from the manifest and builds the package.
if(SVT_BUILD_TESTS AND TARGET dxlauncher)
  add_test(NAME install_tree
           COMMAND bash ${CMAKE_SOURCE_DIR}/setup/tests/install_test.sh ${CMAKE_BINARY_DIR}
                   $<IF:$<TARGET_EXISTS:svtuner>,yes,no>)
  set_tests_properties(install_tree PROPERTIES LABELS e2e TIMEOUT 180 RUN_SERIAL TRUE)
endif()
