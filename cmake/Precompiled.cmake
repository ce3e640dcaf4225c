# Precompiled headers: the standard and Qt headers most of our files include, compiled once for the
# core libraries and once for everything that links QtWidgets, and reused by every target of that
# kind (REUSE_FROM), which takes about half off the compile of a Qt-heavy file. A header made for
# other flags is not used (gcc warns, clang stops), so every user of one has the flags of its maker:
# the Qt module macros a target adds (QT_NETWORK_LIB, ...) are the only difference, and neither
# compiler minds a macro that the precompiled headers do not test.
option(RIZOZ_PCH "Precompile the common standard and Qt headers" ON)
if(RIZOZ_PCH)
    foreach(kind core widgets)
        add_library(rizoz_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/empty.cpp)
        target_precompile_headers(rizoz_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    endforeach()
    target_link_libraries(rizoz_pch_core PRIVATE rizoz_settings Qt6::Core Qt6::Gui)
    target_link_libraries(rizoz_pch_widgets PRIVATE rizoz_settings Qt6::Widgets)
endif()
