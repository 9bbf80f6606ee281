# Checks a built Windows program without running it:
#   cmake -DPROGRAM=<file.exe> -DFORMAT=PE32|PE32+ -DOBJDUMP=<objdump> -P CheckProgramFormat.cmake
# It must be a console or GUI program of the expected format and load no
# runtime DLL of the compiler (libstdc++, libgcc, winpthreads): one file that
# runs as it is.
foreach(variable PROGRAM FORMAT OBJDUMP)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

execute_process(COMMAND file -b "${PROGRAM}" OUTPUT_VARIABLE description RESULT_VARIABLE result)
string(STRIP "${description}" description)
string(REPLACE "+" "\\+" format_pattern "${FORMAT}")
if(NOT result EQUAL 0 OR NOT description MATCHES "^${format_pattern} executable \\((console|GUI)\\)")
    message(FATAL_ERROR "${PROGRAM} is not a ${FORMAT} program: ${description}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
    if(import MATCHES "DLL Name: lib")
        message(FATAL_ERROR "${PROGRAM} needs a runtime DLL beside it (${import})")
    endif()
endforeach()

# The program itself (-DPROGRAM_RESOURCES=ON): a GUI program carrying its
# icon, its version record and its manifest.
if(PROGRAM_RESOURCES)
    if(NOT description MATCHES "\\(GUI\\)")
        message(FATAL_ERROR "${PROGRAM} is not a GUI program: ${description}")
    endif()
    # The top level of the resource directory lists the resource types.
    string(REGEX MATCHALL "\n0[0-9a-f][0-9a-f]   Entry: ID: 0x0000[0-9a-f][0-9a-f]" types "${headers}")
    foreach(type IN ITEMS "3;icon" "e;icon group" "10;version record" "18;manifest")
        list(GET type 0 id)
        list(GET type 1 what)
        string(LENGTH "${id}" digits)
        if(digits EQUAL 1)
            set(id "0${id}")
        endif()
        if(NOT types MATCHES "ID: 0x0000${id}")
            message(FATAL_ERROR "${PROGRAM} has no ${what} among its resources")
        endif()
    endforeach()
endif()
message(STATUS "${description}; ${imports}")
