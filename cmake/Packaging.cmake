# The Debian package: `cmake --build build --target package` makes a .deb that puts the program
# under /opt/Tovana Software/Rizoz Manager/ (the folder its own installer uses) with a /usr/bin
# link, the command-line front end as /usr/bin/rizoz-tasks, a menu entry, the icon, manual pages
# and AppStream metadata. The program keeps each user's data in that user's own XDG folder.
set(RIZOZ_PACKAGE_NAME tovana-rizoz-manager)
set(RIZOZ_PACKAGE_FOLDER "/opt/Tovana Software/Rizoz Manager")
set(RIZOZ_PACKAGE_PROGRAM "${RIZOZ_PACKAGE_FOLDER}/tasks")
set(RIZOZ_VERSION ${PROJECT_VERSION})
set(RIZOZ_METAINFO invalid.tovana.RizozManager.metainfo.xml)
set(doc_folder usr/share/doc/${RIZOZ_PACKAGE_NAME})
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tasks RUNTIME DESTINATION "opt/Tovana Software/Rizoz Manager")
install(PROGRAMS $<TARGET_FILE:tasks-cli> DESTINATION usr/bin RENAME rizoz-tasks)
# rizoz-tasks hands "sync" over to this one (see src/cli/synccommand.h).
install(TARGETS tasks-cli-sync RUNTIME DESTINATION "opt/Tovana Software/Rizoz Manager")
# Debug information out, the symbol table kept: crash reports still name the functions.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/opt/Tovana Software/Rizoz Manager/tasks\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/rizoz-tasks\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/opt/Tovana Software/Rizoz Manager/tasks-cli-sync\")")
# Tells the program that the package manager installed it (and owns its updates and removal).
file(WRITE ${packaging_out}/tasks.package "${RIZOZ_PACKAGE_NAME}\n")
install(FILES ${packaging_out}/tasks.package DESTINATION "opt/Tovana Software/Rizoz Manager")

configure_file(${PROJECT_SOURCE_DIR}/packaging/tovana-rizoz-manager.desktop.in
               ${packaging_out}/tovana-rizoz-manager.desktop @ONLY)
install(FILES ${packaging_out}/tovana-rizoz-manager.desktop DESTINATION usr/share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/install/ui/installicon.svg DESTINATION usr/share/icons/hicolor/scalable/apps
        RENAME tovana-rizoz-manager.svg)
file(CREATE_LINK "${RIZOZ_PACKAGE_PROGRAM}" ${packaging_out}/rizoz-manager SYMBOLIC)
install(FILES ${packaging_out}/rizoz-manager DESTINATION usr/bin)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${RIZOZ_METAINFO} ${packaging_out}/${RIZOZ_METAINFO} @ONLY)
install(FILES ${packaging_out}/${RIZOZ_METAINFO} DESTINATION usr/share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc_folder})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tovana-rizoz-manager.lintian-overrides
        DESTINATION usr/share/lintian/overrides RENAME ${RIZOZ_PACKAGE_NAME})

# Compressed as Debian wants them: gzip -9, without a time stamp, so that builds are reproducible.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${packaging_out}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/rizoz-manager.1 ${packaging_out}/rizoz-manager.1 @ONLY)
add_custom_command(
    OUTPUT ${packaging_out}/changelog.gz ${packaging_out}/rizoz-manager.1.gz
    COMMAND gzip -9nc ${packaging_out}/changelog > ${packaging_out}/changelog.gz
    COMMAND gzip -9nc ${packaging_out}/rizoz-manager.1 > ${packaging_out}/rizoz-manager.1.gz
    DEPENDS ${packaging_out}/changelog ${packaging_out}/rizoz-manager.1
    VERBATIM)
# The command-line front end's page is its --help text.
add_custom_command(
    OUTPUT ${packaging_out}/rizoz-tasks.1.gz
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/manpage.sh rizoz-tasks "tasks of Rizoz Manager on the command line"
            ${RIZOZ_VERSION} ${packaging_out}/rizoz-tasks.1.gz tasks-cli $<TARGET_FILE:tasks-cli>
    DEPENDS tasks-cli ${PROJECT_SOURCE_DIR}/packaging/manpage.sh
    VERBATIM)
add_custom_target(package_files ALL DEPENDS ${packaging_out}/changelog.gz ${packaging_out}/rizoz-manager.1.gz
                                            ${packaging_out}/rizoz-tasks.1.gz)
install(FILES ${packaging_out}/changelog.gz DESTINATION ${doc_folder})
install(FILES ${packaging_out}/rizoz-manager.1.gz ${packaging_out}/rizoz-tasks.1.gz DESTINATION usr/share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${RIZOZ_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Tovana Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tasks, notes and a draft pad on the desktop")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Rizoz Manager keeps a task list sorted by category and priority, next to
notes and a draft pad for quick text. A search finds text across tasks,
notes and the draft pad, and statistics show the work done per category
over days, weeks and months.

New tasks and draft lines can be captured from the tray or a keyboard
shortcut. Tasks are imported from CSV and Taskwarrior and exported to CSV,
TSV and JSON. The command rizoz-tasks works on the same tasks from scripts.")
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
