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
message(STATUS "${description}; ${imports}")
