# The layers hold at compile time: with the include flags the build really
# gives a layer's sources (read from compile_commands.json), a header of the
# layer itself is found and a header of any higher layer is a missing file.
#
#   cmake -DCOMPILER=c++ -DSOURCE=<tree> -DCOMMANDS=<compile_commands.json>
#         -DWORK=<scratch dir> -P layers_check.cmake

# folder:folders it must not see
set(rules
  console:ui,forms,data,reports,app,tools
  ui:forms,data,reports,app,tools
  forms:data,reports,app,tools
  data:reports,app,tools
  reports:app,tools
  tools:data,reports,app)

file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
file(MAKE_DIRECTORY ${WORK})

# include_flags(folder out): the -I and -isystem flags of the first source
# file of the folder in the compile database.
function(include_flags folder out)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file MATCHES "^${SOURCE}/${folder}/[^/]+\\.cpp$")
      string(JSON command GET "${commands}" ${i} command)
      string(REGEX MATCHALL "(-I|-isystem )[^ ]+" flags "${command}")
      set(result)
      foreach(f ${flags})
        separate_arguments(parts UNIX_COMMAND "${f}")
        list(APPEND result ${parts})
      endforeach()
      set(${out} ${result} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no source of ${folder}/ in ${COMMANDS}")
endfunction()

# preprocess(header flags... ; ok output): preprocess a file that includes header.
function(preprocess header ok_var out_var)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(probe ${WORK}/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -E ${ARGN} ${probe} -o ${WORK}/${name}.i
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    set(${ok_var} TRUE PARENT_SCOPE)
  else()
    set(${ok_var} FALSE PARENT_SCOPE)
  endif()
  set(${out_var} "${err}" PARENT_SCOPE)
endfunction()

# first_header(folder out): a header of the folder, for the probes.
function(first_header folder out)
  file(GLOB headers RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h)
  list(SORT headers)
  list(GET headers 0 h)
  set(${out} ${h} PARENT_SCOPE)
endfunction()

set(faults 0)
foreach(rule ${rules})
  string(REPLACE ":" ";" parts ${rule})
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  string(REPLACE "," ";" forbidden ${forbidden})
  include_flags(${folder} flags)

  first_header(${folder} own)
  preprocess(${own} ok err ${flags})
  if(NOT ok)
    message(SEND_ERROR "${folder}/ cannot include its own ${own}:\n${err}")
    math(EXPR faults "${faults} + 1")
  endif()

  foreach(higher ${forbidden})
    first_header(${higher} header)
    preprocess(${header} ok err ${flags})
    if(ok)
      message(SEND_ERROR "${folder}/ can include ${header}, a header of a higher layer")
      math(EXPR faults "${faults} + 1")
    elseif(NOT err MATCHES "No such file or directory|file not found")
      message(SEND_ERROR "${folder}/ including ${header} failed, but not as a missing file:\n${err}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} layer rule(s) broken")
endif()
