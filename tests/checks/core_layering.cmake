# Fails when an include runs down the program's layers the wrong way. From the bottom: core,
# reports, bookkeeping (its windows print through the reports), interchange (it reads and writes
# what bookkeeping keeps), and the composition root src/app, the only code that knows them all.
# A file may include its own layer and those below it, never one above. Each subsystem registers its
# commands and windows through the core; what a lower layer must reach above it (the journal's
# account picker from the map editors) it reaches through a hook the composition root installs.
# Also fails when the data module includes a window: it draws nothing, its long operations report
# through a Progresso.
# And when a class that returns its errors includes a message box: the data module, the posting
# engine, the journal's write classes, entry class and automated groups, the year-end cores and the
# import cores.
# cmake -DSRC=<source>/src -P core_layering.cmake
if(NOT SRC)
  message(FATAL_ERROR "SRC not given")
endif()
set(_camadas core reports bookkeeping interchange app)
set(_janelas "#[ \t]*include[ \t]*(\"(\\.\\./)*(core/)?dialogs/|<(QtWidgets/)?(QWidget|QProgressBar|QLabel|QApplication|QDialog|QMessageBox|QMainWindow)>)")
# These return their errors (core/app/resultado.h); windows show them.
set(_semcaixas "^(core/data/|bookkeeping/posting/|bookkeeping/journal/((gravacao|alteracao|entrada)lancamentos|lancamentosautomatizados)\\.|bookkeeping/yearend/(aberturaano|saldosano|transferencias|linhasfimdeano)\\.|interchange/imports/(nucleo_importacao|execucao_importacao|leitura_valores|efatura|dumtaviro|ficheiro_movimentos|listagem_ap|tabela_dbf|padroes_documentos)\\.|interchange/saftfaturacao/(planeamentosaft|integracaosaft)\\.)")
set(_caixas "#[ \t]*include[ \t]*[<\"](\\.\\./)*(core/app/msgdlg\\.h|platform/sys/modalseam\\.h|QMessageBox|QtWidgets/QMessageBox)")
set(_found "")
set(_checked 0)
list(LENGTH _camadas _ncamadas)
math(EXPR _ultima "${_ncamadas} - 1")
foreach(_i RANGE 0 ${_ultima})
  list(GET _camadas ${_i} _camada)
  if(_i EQUAL _ultima)
    break()
  endif()
  math(EXPR _seguinte "${_i} + 1")
  list(SUBLIST _camadas ${_seguinte} -1 _acima)
  list(JOIN _acima "|" _acima)
  set(_re "#[ \t]*include[ \t]*[<\"](\\.\\./)*(${_acima})/")
  file(GLOB_RECURSE _files ${SRC}/${_camada}/*.h ${SRC}/${_camada}/*.cpp)
  list(LENGTH _files _n)
  math(EXPR _checked "${_checked} + ${_n}")
  foreach(f ${_files})
    file(RELATIVE_PATH _rel ${SRC} ${f})
    file(STRINGS ${f} _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(l IN LISTS _lines)
      string(STRIP "${l}" _l)
      if(l MATCHES "${_re}")
        list(APPEND _found "src/${_rel}: ${_l} (${CMAKE_MATCH_2} is above ${_camada})")
      elseif(_rel MATCHES "^core/data/" AND l MATCHES "${_janelas}")
        list(APPEND _found "src/${_rel}: ${_l} (a window in the data module)")
      elseif(_rel MATCHES "${_semcaixas}" AND l MATCHES "${_caixas}")
        list(APPEND _found "src/${_rel}: ${_l} (a message box where errors are returned)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_found)
  list(JOIN _found "\n" _msg)
  message(FATAL_ERROR "a layer includes what it must not:\n${_msg}")
endif()
message(STATUS "${_checked} files of src/core, src/reports, src/bookkeeping and src/interchange checked")
