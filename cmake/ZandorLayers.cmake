# Which folder's code may include which: the layers of the program, bottom up.
#
#   stats/                                    the catch table, platform-free
#   win/                                      our thin layer over Win32
#   settings/ journal/                        key.ini; the match journal
#   count/                                    the count: its table, mode, nickname and marks
#   game/                                     the game's window and its DPI view
#   table/ overlay/ screenshot/ tapline/ feed/ macros/   the features
#   app/                                      entry, main window, wiring
#
# A feature may include a feature listed before it (the overlay opens the
# whole table; the macros read the hook library's message contract). The
# views and the feed meet only in the count.
# Folders not listed here (tests, tools, the simulated game) stand on top.
#
# Included by the top CMakeLists.txt, this adds a target that checks every
# build; run with cmake -P it is the check itself.

set(zandor_layer_stats)
set(zandor_layer_win)
set(zandor_layer_settings stats win)
set(zandor_layer_journal stats win)
set(zandor_layer_count stats journal)
set(zandor_layer_game stats win)
set(zandor_layer_table stats win settings journal count)
set(zandor_layer_overlay stats win settings count table)
set(zandor_layer_screenshot win)
set(zandor_layer_tapline stats win game)
set(zandor_layer_feed stats win count game)
set(zandor_layer_macros stats win settings game tapline)
set(zandor_layer_app stats win settings journal count game table overlay screenshot tapline feed macros)
set(zandor_layers stats win settings journal count game table overlay screenshot tapline feed macros app)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_custom_target(zandor_layers ALL
    COMMAND ${CMAKE_COMMAND} -DZANDOR_ROOT=${CMAKE_CURRENT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Checking that every include points down"
    VERBATIM)
  return()
endif()

cmake_policy(VERSION 3.25)

set(faults "")
foreach(folder IN LISTS zandor_layers)
  file(GLOB sources RELATIVE ${ZANDOR_ROOT} ${ZANDOR_ROOT}/${folder}/*.h ${ZANDOR_ROOT}/${folder}/*.cpp
       ${ZANDOR_ROOT}/${folder}/*.rc)
  foreach(source IN LISTS sources)
    file(STRINGS ${ZANDOR_ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()  # the folder's own header
      endif()
      string(REGEX REPLACE "/.*$" "" target "${header}")
      if(target STREQUAL folder OR NOT target IN_LIST zandor_layers)
        continue()
      endif()
      if(NOT target IN_LIST zandor_layer_${folder})
        string(APPEND faults "  ${source} includes ${header}: ${folder}/ may include only ${zandor_layer_${folder}}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" " " faults "${faults}")
  message(FATAL_ERROR "An include points up a layer (cmake/ZandorLayers.cmake):\n${faults}")
endif()
