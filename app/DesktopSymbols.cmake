# Writes the linker's dynamic list for the executable: the symbols the desktop module
# takes from it or shares with it (every unversioned name in the module's dynamic
# table). Only these are exported, so the loader does not search thousands of the
# executable's names at every start.
#   cmake -DNM=nm -DMODULE=hushhouse-desktop.so -DOUT=desktop-symbols.list -P DesktopSymbols.cmake
execute_process(COMMAND ${NM} -D --format=posix ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(list "{\n")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^[^ @]+ " name "${line}")
  string(STRIP "${name}" name)
  if(name)
    string(APPEND list "  ${name};\n")
  endif()
endforeach()
string(APPEND list "};\n")
file(WRITE ${OUT}.new "${list}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
