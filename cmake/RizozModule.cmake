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

# rizoz_use_pch(TARGET core|widgets): the target reuses that precompiled header (cmake/Precompiled.cmake),
# when it is made.
function(rizoz_use_pch TARGET KIND)
    if(TARGET rizoz_pch_${KIND})
        target_precompile_headers(${TARGET} REUSE_FROM rizoz_pch_${KIND})
    endif()
endfunction()

# rizoz_use_pch_as_linked(TARGET): at the end of the calling folder, when every library the target
# links is named, the widgets header when it links a widget library, else the core one.
function(rizoz_pick_pch TARGET)
    get_target_property(libs ${TARGET} LINK_LIBRARIES)
    set(kind core)
    foreach(lib IN LISTS libs)
        if(lib MATCHES "_ui$|^Qt6::(Widgets|Charts|OpenGLWidgets)$")
            set(kind widgets)
        endif()
    endforeach()
    rizoz_use_pch(${TARGET} ${kind})
endfunction()
function(rizoz_use_pch_as_linked TARGET)
    # A deferred call's arguments are expanded when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rizoz_pick_pch [[${TARGET}]])")
endfunction()

# rizoz_unity(TARGET): the library's files are compiled eight at a time, as one file each (a unity
# build): the Qt templates they share are then compiled once per eight files, not once per file,
# which takes about half off a library's compile. The files of a library therefore must not define
# the same name at file scope (in an anonymous namespace too); a file that must stand alone sets
# SKIP_UNITY_BUILD_INCLUSION.
option(RIZOZ_UNITY "Compile each library's files eight at a time (a unity build)" ON)
function(rizoz_unity TARGET)
    if(RIZOZ_UNITY)
        set_target_properties(${TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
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
        rizoz_use_pch(rizoz_${NAME} core)
        rizoz_unity(rizoz_${NAME})
        rizoz_rescan_moc_when_files_change(rizoz_${NAME})
    endif()
    if(ui_sources)
        add_library(rizoz_${NAME}_ui STATIC ${ui_sources})
        if(core_sources)
            target_link_libraries(rizoz_${NAME}_ui PUBLIC rizoz_${NAME})
        endif()
        target_link_libraries(rizoz_${NAME}_ui PUBLIC rizoz_settings Qt6::Widgets ${M_GUI_DEPS})
        rizoz_use_pch(rizoz_${NAME}_ui widgets)
        rizoz_unity(rizoz_${NAME}_ui)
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
        # A test's own code needs no more than -O1: it compiles in half the time of -O2, and the
        # libraries under test keep the program's optimisation.
        target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
        rizoz_use_pch_as_linked(${name})
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    endforeach()
endfunction()
