# Included before any target exists when PORUMEA_FUZZ is on: every library is built with
# coverage for libFuzzer and with the address and undefined-behaviour sanitizers, so a finding
# in any reader the targets reach is caught where it happens.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PORUMEA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
# Clang 14 cannot build a coroutine with the function sanitizer's prologue data ("Cannot
# represent a difference across sections"), so that one check is off; the others stay on.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
