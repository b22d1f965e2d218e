# A static library made of every source under DIR (new files are picked up at the next build).
function(calv_library NAME DIR)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${DIR}/*.c ${CMAKE_SOURCE_DIR}/${DIR}/*.h)
  file(GLOB_RECURSE _qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.qrc)
  add_library(${NAME} STATIC ${_src} ${_qrc})
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${NAME} PUBLIC ${ARGN})
endfunction()

# An executable that runs the program names Qt's three widget libraries, libcrypto and the C and C++
# runtimes first among the libraries it needs. The dynamic linker looks every symbol of the program
# and of each library it loads up in that order, one library after another, and nearly all are
# found in these: listed first, they are found at once instead of after a dozen misses, which is
# most of the time the start spends binding. The same libraries are loaded either way. Left out of
# the sanitizers' build, whose runtime must come first.
function(calv_ordem_arranque NAME)
  if(CALV_SANITIZE)
    return()
  endif()
  # The runtimes by their files: -lc and -lm name linker scripts, which would add them last.
  find_library(CALV_LIBC NAMES libc.so.6 REQUIRED)
  find_library(CALV_LIBM NAMES libm.so.6 REQUIRED)
  target_link_options(${NAME} PRIVATE
    LINKER:--push-state,--no-as-needed
    $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:OpenSSL::Crypto> ${CALV_LIBM} ${CALV_LIBC} $<TARGET_FILE:Qt6::Gui> -lstdc++
    $<TARGET_FILE:Qt6::Widgets>
    LINKER:--pop-state)
endfunction()
