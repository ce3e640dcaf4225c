# Compile settings every target of ours shares.
add_library(rizoz_settings INTERFACE)
target_compile_features(rizoz_settings INTERFACE cxx_std_20)
target_compile_options(rizoz_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                                                -Woverloaded-virtual -Wformat=2)
target_compile_definitions(rizoz_settings INTERFACE QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER
                                                    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING
                                                    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(rizoz_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Debug information: line tables and function names, which is what a crash report's call stack
# names (file and line). The full information (local variables and types, for a debugger) doubles
# the compile and link time of the Qt-heavy files; a developer who wants it turns this on.
option(RIZOZ_FULL_DEBUG_INFO "Full debug information (local variables and types for a debugger)" OFF)
if(NOT RIZOZ_FULL_DEBUG_INFO)
    target_compile_options(rizoz_settings INTERFACE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
endif()

# gold (part of binutils) links the programs and the test programs three times faster than the
# default linker. Not lld: the crash report's reader of the call stack (libbacktrace) could not name
# every frame of a program lld linked.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold RIZOZ_HAVE_GOLD)
if(RIZOZ_HAVE_GOLD)
    target_link_options(rizoz_settings INTERFACE -fuse-ld=gold)
endif()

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
