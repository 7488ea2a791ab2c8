# The layer check: every file of a layer's folder (subfolders included) may include headers of its own layer
# and of the layers it stands on, and of no other. Run by the build (src/CMakeLists.txt) before anything is
# compiled:
#
#   cmake -DSOURCE_DIR=<src> -DRULES="platform=;framework=platform;..." [-DSTAMP=<file>] -P CheckLayers.cmake
#
# RULES holds, for each layer, every layer below it (comma-separated); ";" or "|" separates the layers. An include is resolved as the compiler
# resolves it (a quoted one beside the including file first, then from SOURCE_DIR); one that names a layer's
# folder first ("receipt/...") counts for that layer even when the header is not there. Writes STAMP when
# every include is allowed, and fails naming each one that is not.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT RULES)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -DRULES=<layer=below,...;...> [-DSTAMP=<file>] -P CheckLayers.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" REALPATH)
string(REPLACE "|" ";" RULES "${RULES}")  # "|" also separates the layers, where ";" would split an argument

set(layers "")
foreach(rule ${RULES})
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${rule}")
  set(layer "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" below "${CMAKE_MATCH_2}")
  list(APPEND layers ${layer})
  set(allowed_${layer} ${layer} ${below})
endforeach()

# The layer a path inside SOURCE_DIR (relative to it) belongs to, or "" for none.
function(layer_of rel out)
  set(result "")
  string(REGEX MATCH "^[^/]+" first "${rel}")
  if(first IN_LIST layers)
    set(result ${first})
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer ${layers})
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/${layer}/*")
  list(FILTER files INCLUDE REGEX "\\.(cpp|h|hpp|cc|hh|inc|ipp)$")
  foreach(file ${files})
    get_filename_component(dir "${file}" DIRECTORY)
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]" _ "${line}")
      set(quote "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      # Where the compiler finds it among our sources, if it does.
      set(found "")
      if(quote STREQUAL "\"" AND EXISTS "${dir}/${name}")
        set(found "${dir}/${name}")
      elseif(EXISTS "${SOURCE_DIR}/${name}")
        set(found "${SOURCE_DIR}/${name}")
      endif()
      set(target "")
      if(found)
        get_filename_component(found "${found}" REALPATH)
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${found}")
        if(NOT rel MATCHES "^\\.\\./")
          layer_of("${rel}" target)
        endif()
      else()
        layer_of("${name}" target)
      endif()
      if(target AND NOT target IN_LIST allowed_${layer})
        string(REPLACE ";" ", " stands "${allowed_${layer}}")
        list(APPEND faults "  src/${shown} includes ${name}: ${target} is not among the layers ${layer} may include (${stands})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "Layer check: ${count} include(s) reach a layer the including file does not stand on "
    "(the layers and what each stands on are declared in src/CMakeLists.txt):\n${faults}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
