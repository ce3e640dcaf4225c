# The program's translations: translations/rizoz_<lang>.ts, compiled by lrelease into .qm files at build
# time and embedded as resources under :/i18n/ (see src/app/ui/apptranslations.cpp for how one is
# chosen at start). lupdate never runs during a build: the .ts files are brought up to date on request,
# with the rizoz_lupdate target (or scripts/lupdate.sh), and tests/i18n checks they are.
find_program(RIZOZ_LRELEASE NAMES lrelease-qt6 lrelease HINTS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/bin
             ${QT6_INSTALL_PREFIX}/libexec)
find_program(RIZOZ_LUPDATE NAMES lupdate-qt6 lupdate HINTS /usr/lib/qt6/bin ${QT6_INSTALL_PREFIX}/bin
             ${QT6_INSTALL_PREFIX}/libexec)
file(GLOB RIZOZ_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/rizoz_*.ts)

set(RIZOZ_QM_FILES "")
if(RIZOZ_LRELEASE)
    foreach(ts IN LISTS RIZOZ_TS_FILES)
        get_filename_component(name ${ts} NAME_WE)
        set(qm ${PROJECT_BINARY_DIR}/i18n/${name}.qm)
        add_custom_command(OUTPUT ${qm} COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/i18n
                           COMMAND ${RIZOZ_LRELEASE} -silent ${ts} -qm ${qm} DEPENDS ${ts}
                           COMMENT "lrelease ${name}.ts" VERBATIM)
        list(APPEND RIZOZ_QM_FILES ${qm})
    endforeach()
    add_custom_target(rizoz_lrelease DEPENDS ${RIZOZ_QM_FILES})
else()
    message(WARNING "lrelease not found (Debian: qt6-l10n-tools): the program is built without translations")
endif()

# rizoz_add_translations(TARGET): embeds the compiled translations in TARGET as :/i18n/rizoz_<lang>.qm.
# Only the window program (and the tests of its translated window) take them: the command line stays
# English for scripts.
function(rizoz_add_translations TARGET)
    if(RIZOZ_QM_FILES)
        add_dependencies(${TARGET} rizoz_lrelease)
        set_source_files_properties(${RIZOZ_QM_FILES} PROPERTIES GENERATED TRUE)
        qt_add_resources(${TARGET} rizoz_translations PREFIX /i18n BASE ${PROJECT_BINARY_DIR}/i18n
                         FILES ${RIZOZ_QM_FILES})
    endif()
endfunction()

# rizoz_lupdate: brings every translations/*.ts up to date with the texts in src/ (kept translations
# stay, new texts come in unfinished, removed ones are marked obsolete). Run it by hand after wrapping
# texts, then translate the new entries with Qt Linguist.
if(RIZOZ_LUPDATE)
    add_custom_target(rizoz_lupdate
                      COMMAND ${RIZOZ_LUPDATE} -silent -locations relative -no-ui-lines -extensions cpp,h
                              ${PROJECT_SOURCE_DIR}/src -ts ${RIZOZ_TS_FILES}
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMENT "lupdate src/ into translations/*.ts"
                      VERBATIM)
endif()
