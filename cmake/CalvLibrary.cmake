# A static library made of every source under DIR (new files are picked up at the next build).
function(calv_library NAME DIR)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${DIR}/*.c ${CMAKE_SOURCE_DIR}/${DIR}/*.h)
  file(GLOB_RECURSE _qrc CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${DIR}/*.qrc)
  add_library(${NAME} STATIC ${_src} ${_qrc})
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${NAME} PUBLIC ${ARGN})
endfunction()
