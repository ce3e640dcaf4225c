# Compile settings every target of ours shares.
add_library(rizoz_settings INTERFACE)
target_compile_features(rizoz_settings INTERFACE cxx_std_20)
target_compile_options(rizoz_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                                                -Woverloaded-virtual -Wformat=2)
target_compile_definitions(rizoz_settings INTERFACE QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER
                                                    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING
                                                    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(rizoz_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)
