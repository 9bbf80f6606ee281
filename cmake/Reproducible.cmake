# The Windows files are the same bytes whoever builds them from the same
# commit, in whatever folder, at whatever time: no build folder in the
# debugging information or in __FILE__, and the time stamps of the commit
# (SOURCE_DATE_EPOCH, as debhelper sets it for the Debian package).
if(NOT WIN32)
    return()
endif()

# The source and build folders under fixed names; the build folder's map
# comes last so that it wins when the build folder is inside the source one.
if(NOT MSVC)
    add_compile_options(
        $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/brevora-lite>
        $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=/usr/src/brevora-lite/build>)
endif()

# The build's time, written at every build and changed only when the time
# changes (a new commit, another SOURCE_DATE_EPOCH), so that a rebuild of the
# same commit links nothing again.
set(BREVORA_SOURCE_DATE_EPOCH_FILE ${PROJECT_BINARY_DIR}/source-date-epoch.txt)
add_custom_target(source-date-epoch
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${BREVORA_SOURCE_DATE_EPOCH_FILE}
        -P ${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake
    BYPRODUCTS ${BREVORA_SOURCE_DATE_EPOCH_FILE}
    VERBATIM)

# Runs a command with the build's time: ${BREVORA_WITH_BUILD_TIME}
# [-DCOPY=<file> -DDATED=<copy>] -P ${BREVORA_WITH_BUILD_TIME_SCRIPT} -- <command>...
set(BREVORA_WITH_BUILD_TIME ${CMAKE_COMMAND} -DEPOCH_FILE=${BREVORA_SOURCE_DATE_EPOCH_FILE})
set(BREVORA_WITH_BUILD_TIME_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WithSourceDateEpoch.cmake)

# A program whose PE header carries the build's time: the linker takes it
# from SOURCE_DATE_EPOCH, and a new time links the program again.
function(brevora_build_time_stamp target)
    add_dependencies(${target} source-date-epoch)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${BREVORA_SOURCE_DATE_EPOCH_FILE})
    set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
        ${BREVORA_WITH_BUILD_TIME} -P ${BREVORA_WITH_BUILD_TIME_SCRIPT} --)
endfunction()
