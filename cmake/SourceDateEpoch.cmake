# Writes the build's time in seconds since 1970 to OUTPUT: SOURCE_DATE_EPOCH
# when it is set, else the time of the commit checked out in SOURCE_DIR. The
# file is left as it is when the time is the same.
#   cmake -DSOURCE_DIR=<dir> -DOUTPUT=<file> -P SourceDateEpoch.cmake
foreach(variable SOURCE_DIR OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(origin "SOURCE_DATE_EPOCH")
else()
    # Only the source folder's own checkout: a copy of the files inside some
    # other checkout must not take that one's time.
    execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --show-toplevel
        OUTPUT_VARIABLE top RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(result EQUAL 0)
        file(REAL_PATH "${top}" top)
    endif()
    if(NOT result EQUAL 0 OR NOT top STREQUAL source)
        message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout (or git is missing): set SOURCE_DATE_EPOCH to the time "
            "of the sources (seconds since 1970) so that the build carries it")
    endif()
    execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git could not give the time of the commit in ${SOURCE_DIR}")
    endif()
    set(origin "the commit's time")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${origin} is not a number of seconds since 1970: \"${epoch}\"")
endif()

set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL "${epoch}\n")
    file(WRITE "${OUTPUT}" "${epoch}\n")
endif()
