# Fails when a string literal under src holds a spelling the program must not show: a word without
# the accents Portuguese needs, a post-1990 spelling (the program writes European Portuguese as
# before the agreement: "Actualizar", "Seleccionar", "Direcção") or a typo it once had.
# Only whole words in quotes count, so a help topic ("Lancamentos_Normais") does not. Words that
# name columns, settings keys or report variables ("Codigo", "Mes", "Titulo", "Data da ultima copia")
# cannot be listed here. Whole comment lines are skipped; a comment after code that quotes a text is
# read as one.
# cmake -DSRC=<source>/src -P ortografia.cmake
if(NOT SRC)
  message(FATAL_ERROR "SRC not given")
endif()
# wrong|right
set(_erros
  "oção|opção" "inicio|início" "Periodo|Período" "periodo|período" "Calculo|Cálculo" "calculo|cálculo"
  "Credito|Crédito" "credito|crédito" "Balanco|Balanço" "Lancamentos|Lançamentos" "lancamentos|lançamentos"
  "Analitica|Analítica" "analitica|analítica" "Opcoes|Opções" "opcoes|opções" "Informacao|Informação"
  "Manutencao|Manutenção" "Exercicio|Exercício" "Valido|Válido" "valido|válido" "Invalido|Inválido"
  "invalido|inválido" "Proximo|Próximo" "proximo|próximo" "ultimo|último" "numeros|números" "codigo|código"
  "Demonstracao|Demonstração" "Pais|País" "Paises|Países" "Diario|Diário" "diario|diário" "digito|dígito"
  "digitos|dígitos" "nivel|nível" "automaticas|automáticas" "Copia|Cópia" "Copias|Cópias" "copias|cópias"
  "parametros|parâmetros" "preferivel|preferível" "substituidos|substituídos" "contabilisticos|contabilísticos"
  "Republica|República"
  "Atualizar|Actualizar" "atualizar|actualizar" "Atualização|Actualização" "atualização|actualização"
  "atualizado|actualizado" "Selecionar|Seleccionar" "selecionar|seleccionar" "Selecione|Seleccione"
  "selecione|seleccione" "selecionado|seleccionado" "selecionada|seleccionada" "Seleção|Selecção"
  "seleção|selecção" "Direção|Direcção" "direção|direcção" "Ação|Acção" "ação|acção" "Ótimo|Óptimo"
  "ótimo|óptimo" "Efetuar|Efectuar" "efetuar|efectuar" "Exceção|Excepção" "exceção|excepção" "objeto|objecto"
  "Exportacão|Exportação" "Importacão|Importação" "controle|controlo" "Controle|Controlo"
  "Mostar|Mostrar" "encontar|encontrar" "Comsumidor|Consumidor" "décimais|decimais" "Écrã|Ecrã" "écrã|ecrã"
  "inputar|imputar")
set(_errados "")
foreach(_par IN LISTS _erros)
  string(REPLACE "|" ";" _par "${_par}")
  list(GET _par 0 _w)
  list(APPEND _errados "${_w}")
endforeach()
list(JOIN _errados "|" _alt)
set(_palavra "(^|[^A-Za-z_0-9])(${_alt})([^A-Za-z_0-9]|$)")
# The whole file at once, so the literals pair up from its start; its ";" would split the lists.
string(ASCII 1 _pv)
file(GLOB_RECURSE _files ${SRC}/*.h ${SRC}/*.cpp)
list(LENGTH _files _n)
set(_found "")
foreach(f ${_files})
  file(READ ${f} _c)
  if(NOT _c MATCHES "${_alt}")
    continue()
  endif()
  string(REPLACE ";" "${_pv}" _c "${_c}")
  # A comment line may hold a lone quote; a quote as a character ('"') opens no text.
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "\n" _c "${_c}")
  string(REGEX REPLACE "'(\\\\.|[^'\\\\])'" "''" _c "${_c}")
  string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" _textos "${_c}")
  foreach(t IN LISTS _textos)
    if(NOT t MATCHES "${_palavra}")
      continue()
    endif()
    set(_w "${CMAKE_MATCH_2}")
    foreach(_par IN LISTS _erros)
      string(REPLACE "|" ";" _par "${_par}")
      list(GET _par 0 _e)
      list(GET _par 1 _certo)
      if(_e STREQUAL _w)
        break()
      endif()
    endforeach()
    file(RELATIVE_PATH _rel ${SRC} ${f})
    string(REPLACE "${_pv}" ";" t "${t}")
    list(APPEND _found "src/${_rel}: \"${_w}\" (write \"${_certo}\") in ${t}")
  endforeach()
endforeach()
if(_found)
  list(JOIN _found "\n" _msg)
  message(FATAL_ERROR "spellings the program does not use:\n${_msg}")
endif()
list(LENGTH _erros _ne)
message(STATUS "${_n} files under src checked for ${_ne} known misspellings")
