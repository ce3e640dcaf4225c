# The Debian package: `cmake --build build --target package` makes a .deb that puts the program
# under /opt/Tovana Software/Rizoz Manager/ with a /usr/bin link, a menu entry and the icon. The
# program keeps each user's data in that user's own XDG folder (an executable below /opt counts
# as installed).
set(RIZOZ_PACKAGE_FOLDER "/opt/Tovana Software/Rizoz Manager")
set(RIZOZ_PACKAGE_PROGRAM "${RIZOZ_PACKAGE_FOLDER}/tasks")

install(TARGETS tasks RUNTIME DESTINATION "opt/Tovana Software/Rizoz Manager")
# Debug information out, the symbol table kept: crash reports still name the functions.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/opt/Tovana Software/Rizoz Manager/tasks\")")
configure_file(${PROJECT_SOURCE_DIR}/packaging/tovana-rizoz-manager.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/tovana-rizoz-manager.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/tovana-rizoz-manager.desktop DESTINATION usr/share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/install/ui/installicon.svg DESTINATION usr/share/icons/hicolor/scalable/apps
        RENAME tovana-rizoz-manager.svg)
file(CREATE_LINK "${RIZOZ_PACKAGE_PROGRAM}" ${PROJECT_BINARY_DIR}/packaging/rizoz-manager SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/packaging/rizoz-manager DESTINATION usr/bin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovana-rizoz-manager)
set(CPACK_PACKAGE_VENDOR "Tovana Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rizoz Manager: tasks, notes and a draft pad")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tovana Software <support@tovana.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The real library dependencies, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hicolor theme must exist for the icon; the desktop database refreshes through its triggers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
include(CPack)
