# Fails when an include runs down the program's layers the wrong way. From the bottom: core,
# reports, bookkeeping (its windows print through the reports), interchange (it reads and writes
# what bookkeeping keeps), and the composition root src/app, the only code that knows them all.
# A file may include its own layer and those below it, never one above. Each subsystem registers its
# commands and windows through the core; what a lower layer must reach above it (the journal's
# account picker from the map editors) it reaches through a hook the composition root installs.
# Also fails when the data module includes a window: it draws nothing, its long operations report
# through a Progresso.
# And when a file that defines no widget includes a message box: what shows nothing returns its
# errors (core/app/resultado.h) or asks through a services interface its window implements. A file
# defines a widget when it or its own header declares a class deriving, at any depth, from a Qt
# widget; the classes are read from the sources here.
# cmake -DSRC=<source>/src -P core_layering.cmake
cmake_policy(SET CMP0057 NEW)
if(NOT SRC)
  message(FATAL_ERROR "SRC not given")
endif()
set(_camadas core reports bookkeeping interchange app)
set(_janelas "#[ \t]*include[ \t]*(\"(\\.\\./)*(core/)?dialogs/|<(QtWidgets/)?(QWidget|QProgressBar|QLabel|QApplication|QDialog|QMessageBox|QMainWindow)>)")
# The boxes themselves: the program's message box, the modal seam, the shared dialogs' and the
# registered windows' modal run,
# the file dialogs, the report engine's print and error dialogs and the crash report.
set(_implementacoes core/app/msgdlg.h core/app/msgdlg.cpp platform/sys/modalseam.h platform/sys/modalseam.cpp
    core/app/janelasregisto.h
    core/dialogs/dialogoslib.cpp platform/sys/dialogosficheiro.h platform/sys/dialogosficheiro.cpp
    platform/report/reportdialogs.cpp platform/sys/crashreport.cpp)
# The window side's helpers that implement a core's questions with boxes (the journal's screen
# services, the import windows' answers).
set(_caixas_pendentes bookkeeping/journal/servicosecra.cpp
    interchange/imports/janelaimportacao.cpp)
# Qt's widgets our classes derive from; our own bases are found below.
set(_widgets_qt QWidget QDialog QMainWindow QFrame QLabel QLineEdit QPlainTextEdit QTextEdit QTextBrowser
    QGroupBox QTableView QTreeView QListView QTableWidget QTreeWidget QListWidget QHeaderView QAbstractItemView
    QAbstractScrollArea QScrollArea QSpinBox QDoubleSpinBox QAbstractSpinBox QDateEdit QDateTimeEdit QComboBox
    QCheckBox QRadioButton QPushButton QToolButton QAbstractButton QTabWidget QTabBar QStackedWidget QSplitter
    QMenu QMenuBar QToolBar QStatusBar QProgressBar QMessageBox QFileDialog QWizard QWizardPage QDockWidget
    QCalendarWidget QSlider QScrollBar QMdiArea QMdiSubWindow)
set(_caixas "#[ \t]*include[ \t]*[<\"](\\.\\./)*(core/app/msgdlg\\.h|platform/sys/modalseam\\.h|QMessageBox|QtWidgets/QMessageBox)")
# Every class declared in src with its bases.
file(GLOB_RECURSE _todos ${SRC}/*.h ${SRC}/*.cpp)
set(_classes "")
foreach(f ${_todos})
  file(READ ${f} _texto)
  string(REGEX MATCHALL "class[ \t\r\n]+[A-Za-z_0-9]+[ \t\r\n]*(final[ \t\r\n]*)?:[^{;]*" _decls "${_texto}")
  foreach(d IN LISTS _decls)
    string(REGEX REPLACE "^class[ \t\r\n]+([A-Za-z_0-9]+).*" "\\1" _nome "${d}")
    string(REGEX REPLACE "^[^:]*:" "" _bases "${d}")
    string(REGEX MATCHALL "(public|protected|private)[ \t\r\n]+[A-Za-z_0-9:]+" _bs "${_bases}")
    foreach(b IN LISTS _bs)
      string(REGEX REPLACE ".*[ \t\r\n:]([A-Za-z_0-9]+)$" "\\1" _b "${b}")
      list(APPEND _classes "${_nome}>${_b}>${f}")
    endforeach()
  endforeach()
endforeach()
# Widget classes, to a fixed point; and the files declaring them.
set(_widgets ${_widgets_qt})
set(_com_widgets "")
set(_mais TRUE)
while(_mais)
  set(_mais FALSE)
  foreach(c IN LISTS _classes)
    string(REPLACE ">" ";" _c "${c}")
    list(GET _c 0 _nome)
    list(GET _c 1 _base)
    list(GET _c 2 _ficheiro)
    if(_base IN_LIST _widgets)
      if(NOT _nome IN_LIST _widgets)
        list(APPEND _widgets ${_nome})
        set(_mais TRUE)
      endif()
      if(NOT _ficheiro IN_LIST _com_widgets)
        list(APPEND _com_widgets ${_ficheiro})
      endif()
    endif()
  endforeach()
endwhile()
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
      endif()
    endforeach()
  endforeach()
endforeach()
# The message boxes, below the composition root (src/app makes and shows the windows).
foreach(f ${_todos})
  file(RELATIVE_PATH _rel ${SRC} ${f})
  if(_rel MATCHES "^app/" OR _rel IN_LIST _implementacoes OR _rel IN_LIST _caixas_pendentes OR f IN_LIST _com_widgets)
    continue()
  endif()
  string(REGEX REPLACE "\\.cpp$" ".h" _cabecalho "${f}")
  if(_cabecalho IN_LIST _com_widgets)
    continue()
  endif()
  # A unit that defines a widget's members (a window split over several files) defines it too.
  set(_membro FALSE)
  file(STRINGS ${f} _defs REGEX "^[A-Za-z].*[A-Za-z0-9_]::~?[A-Za-z_][A-Za-z0-9_]*\\(")
  foreach(d IN LISTS _defs)
    if(d MATCHES "([A-Za-z_][A-Za-z0-9_]*)::~?[A-Za-z_][A-Za-z0-9_]*\\(" AND CMAKE_MATCH_1 IN_LIST _widgets)
      set(_membro TRUE)
      break()
    endif()
  endforeach()
  if(_membro)
    continue()
  endif()
  file(STRINGS ${f} _lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l IN LISTS _lines)
    if(l MATCHES "${_caixas}")
      string(STRIP "${l}" _l)
      list(APPEND _found "src/${_rel}: ${_l} (a message box in a file that defines no widget)")
    endif()
  endforeach()
endforeach()
if(_found)
  list(JOIN _found "\n" _msg)
  message(FATAL_ERROR "a layer includes what it must not:\n${_msg}")
endif()
list(LENGTH _todos _ntodos)
list(LENGTH _com_widgets _nwidgets)
message(STATUS "${_checked} files of src/core, src/reports, src/bookkeeping and src/interchange checked; "
               "${_ntodos} of src for message boxes, ${_nwidgets} of them declaring a widget")
