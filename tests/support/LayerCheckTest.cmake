# The layer check itself, on a planted tree and on src/:
#   cmake -DCHECK=<CheckLayers.cmake> -DSOURCE_DIR=<src> -DRULES=<rules, "|"-separated> -DWORK=<folder> -P LayerCheckTest.cmake
# An import file that includes a receipt header (by the layer's path, and by a path relative to itself from a
# subfolder) fails the check, which names both includes; the same tree without them passes, and so does src/.
cmake_minimum_required(VERSION 3.25)

function(run_check dir expect_ok out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} "-DRULES=${RULES}" -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "the layer check refused ${dir}:\n${output}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "the layer check passed ${dir}, which includes a layer it does not stand on")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/receipt/U_Ordem.h "#pragma once\n")
file(WRITE ${WORK}/framework/U_Base.h "#pragma once\n")
file(WRITE ${WORK}/import/readers/Leitura.cpp "#include \"framework/U_Base.h\"\n#include <vector>\n")
file(WRITE ${WORK}/import/Tela.h "#pragma once\n#include \"framework/U_Base.h\"\n")
run_check(${WORK} TRUE output)

file(APPEND ${WORK}/import/readers/Leitura.cpp "#include \"receipt/U_Ordem.h\"\n")
file(APPEND ${WORK}/import/Tela.h "  #  include \"../receipt/U_Ordem.h\"\n")
run_check(${WORK} FALSE output)
foreach(fault "src/import/readers/Leitura.cpp includes receipt/U_Ordem.h" "src/import/Tela.h includes ../receipt/U_Ordem.h")
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not name \"${fault}\":\n${output}")
  endif()
endforeach()

run_check(${SOURCE_DIR} TRUE output)
file(REMOVE_RECURSE ${WORK})
