# CALV_SANITIZE=address,undefined builds everything with those sanitizers (a build folder of its own:
# `make test-sanitize`). Undefined behaviour stops the program instead of printing and going on.
set(CALV_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(CALV_SANITIZE)
  # gcc leaves a double too big for its integer out of "undefined"; clang counts it in.
  if(CALV_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CALV_SANITIZE "${CALV_SANITIZE},float-cast-overflow")
  endif()
  add_compile_options(-fsanitize=${CALV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${CALV_SANITIZE})
endif()
