# One interface target carries the warnings and strict Qt defines for every target.
add_library(sici_common INTERFACE)
target_compile_options(sici_common INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(SICI_WERROR)
  target_compile_options(sici_common INTERFACE -Werror)
endif()
target_compile_definitions(sici_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER
  SQLITE_HAS_CODEC)
target_include_directories(sici_common INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
