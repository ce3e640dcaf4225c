# Compile settings every target of ours shares.
add_library(rizoz_settings INTERFACE)
target_compile_features(rizoz_settings INTERFACE cxx_std_20)
target_compile_options(rizoz_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                                                -Woverloaded-virtual -Wformat=2)
target_compile_definitions(rizoz_settings INTERFACE QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER
                                                    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING
                                                    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(rizoz_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Hardening of the optimised builds (the ones that are shipped): checked buffer functions, a stack
# protector, relocations read-only and bound at start, position-independent executables. Not for
# the fuzzing and sanitizer builds, which bring checks of their own.
if(NOT RIZOZ_FUZZ)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    set(rizoz_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    target_compile_options(rizoz_settings INTERFACE $<${rizoz_optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2
                                                    -fstack-protector-strong>)
    target_link_options(rizoz_settings INTERFACE $<${rizoz_optimised}:LINKER:-z,relro,-z,now>)
endif()
