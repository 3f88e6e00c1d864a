# Writes a linker dynamic list of every symbol the desktop plugin names (defined or not): the
# program exports exactly those. Run at link time: cmake -DPLUGIN=... -DNM=... -DOUT=... -P ExportList.cmake
execute_process(COMMAND "${NM}" -D "${PLUGIN}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${PLUGIN}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(text "{\n")
foreach(line IN LISTS lines)
  string(REGEX MATCH "[^ ]+$" name "${line}")
  if(name)
    string(REGEX REPLACE "@.*" "" name "${name}")  # versioned names of libraries
    string(APPEND text "  ${name};\n")
  endif()
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
