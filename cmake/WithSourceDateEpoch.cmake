# Runs the command after "--" with SOURCE_DATE_EPOCH set to the build's time
# in EPOCH_FILE (see SourceDateEpoch.cmake), which the linker and strip write
# into the PE header, and in UTC, the zone of a zip's entry times. With COPY
# and DATED, DATED is first made a copy of COPY that has the build's time and
# a fixed mode, for tools that record a file's time and mode (the installer,
# the zip); it is removed afterwards. Only here does a file carry an older
# time than what it is made of, where the build tool sees no file.
#   cmake -DEPOCH_FILE=<file> [-DCOPY=<file> -DDATED=<file>] -P WithSourceDateEpoch.cmake
#         -- <command> <argument>...
file(READ "${EPOCH_FILE}" epoch)
string(STRIP "${epoch}" epoch)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
set(ENV{TZ} UTC)

set(command)
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
    if(after_separator)
        list(APPEND command "${CMAKE_ARGV${index}}")
    elseif(CMAKE_ARGV${index} STREQUAL "--")
        set(after_separator TRUE)
    endif()
endforeach()
if(NOT command)
    message(FATAL_ERROR "no command after --")
endif()
list(GET command 0 tool)

if(DEFINED DATED)
    find_program(TOUCH touch REQUIRED)
    get_filename_component(directory "${DATED}" DIRECTORY)
    file(REMOVE_RECURSE "${directory}")
    file(MAKE_DIRECTORY "${directory}")
    file(COPY_FILE "${COPY}" "${DATED}")
    # Not the builder's umask.
    file(CHMOD "${DATED}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND "${TOUCH}" -d "@${epoch}" "${DATED}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${TOUCH} could not give ${DATED} the build's time")
    endif()
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(DEFINED DATED)
    file(REMOVE_RECURSE "${directory}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${tool} failed (${result})")
endif()
