# CALV_SANITIZE=address,undefined builds everything with those sanitizers (a build folder of its own:
# `make test-sanitize`). Undefined behaviour stops the program instead of printing and going on.
set(CALV_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
# CALV_FUZZ builds the libFuzzer programs in fuzz/ (clang only; `make fuzz`).
option(CALV_FUZZ "Build the fuzzers in fuzz/ (needs clang)" OFF)

if(CALV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CALV_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(NOT CALV_SANITIZE)
    set(CALV_SANITIZE "address,undefined")
  endif()
  # Coverage for every library; the fuzzer programs themselves link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(CALV_SANITIZE)
  # gcc leaves a double too big for its integer out of "undefined"; clang counts it in.
  if(CALV_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CALV_SANITIZE "${CALV_SANITIZE},float-cast-overflow")
  endif()
  add_compile_options(-fsanitize=${CALV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${CALV_SANITIZE})
endif()
