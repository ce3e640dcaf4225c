# Ninja reruns a target's automatic moc only when a file it already knew changed, so a header with
# Q_OBJECT added later (picked up by the globs below) never got its moc code in an existing build
# folder, and linking failed until the folder was deleted. When the target's file list differs from
# the one recorded at the last configure, forget the moc step's timestamp so it runs again.
function(rizoz_rescan_moc_when_files_change TARGET)
    get_target_property(sources ${TARGET} SOURCES)
    string(JOIN "\n" current ${sources})
    set(record "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_autogen_sources.txt")
    set(previous "")
    if(EXISTS "${record}")
        file(READ "${record}" previous)
    endif()
    if(NOT previous STREQUAL current)
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_autogen/timestamp")
        file(WRITE "${record}" "${current}")
    endif()
endfunction()

# rizoz_module(NAME <module> [DEPS ...] [GUI_DEPS ...])
#
# Every folder below src/ is one module. Its top-level .cpp files form the core library
# rizoz_<module> (links no QtWidgets); the files in its ui/ folder form rizoz_<module>_ui.
function(rizoz_module NAME)
    cmake_parse_arguments(M "" "" "DEPS;GUI_DEPS" ${ARGN})
    file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    if(core_sources)
        add_library(rizoz_${NAME} STATIC ${core_sources})
        target_link_libraries(rizoz_${NAME} PUBLIC rizoz_settings Qt6::Core Qt6::Gui ${M_DEPS})
        rizoz_rescan_moc_when_files_change(rizoz_${NAME})
    endif()
    if(ui_sources)
        add_library(rizoz_${NAME}_ui STATIC ${ui_sources})
        if(core_sources)
            target_link_libraries(rizoz_${NAME}_ui PUBLIC rizoz_${NAME})
        endif()
        target_link_libraries(rizoz_${NAME}_ui PUBLIC rizoz_settings Qt6::Widgets ${M_GUI_DEPS})
        rizoz_rescan_moc_when_files_change(rizoz_${NAME}_ui)
    endif()
endfunction()

# rizoz_tests(LIBS ...): one QtTest executable per tst_*.cpp in the calling folder.
# Files named tst_gui_*.cpp drive widgets; all run on the offscreen platform.
function(rizoz_tests)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_link_libraries(${name} PRIVATE rizoz_settings rizoz_testsupport Qt6::Test ${T_LIBS})
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    endforeach()
endfunction()
