# Fails when a source includes what its layer may not: the layers go one way
# (ui -> vcl, freeing, monitor -> platform/core), and none of these folders
# includes a toolkit's or an operating system's header, only the C++
# standard library's (<name>, lower case, without a dot or a folder).
# cmake -DROOT=<source tree> -P CheckLayers.cmake
if(NOT ROOT)
    message(FATAL_ERROR "ROOT (the source tree) is not set")
endif()

# A layer and the folders its quoted includes may name.
set(layers ui vcl monitor freeing)
set(ui_may ui/ vcl/ freeing/ monitor/ platform/core/ resources/)
set(vcl_may vcl/ platform/core/)
set(monitor_may monitor/ platform/core/)
set(freeing_may freeing/ platform/core/)

set(faults "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.h.in)
    foreach(source IN LISTS sources)
        file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "<([^>]*)>")
                set(header ${CMAKE_MATCH_1})
                if(NOT header MATCHES "^[a-z0-9_]+$")
                    list(APPEND faults "${source}: <${header}> is not of the C++ standard library")
                endif()
            elseif(line MATCHES "\"([^\"]*)\"")
                set(header ${CMAKE_MATCH_1})
                set(allowed FALSE)
                foreach(folder IN LISTS ${layer}_may)
                    string(FIND "${header}" "${folder}" at)
                    if(at EQUAL 0)
                        set(allowed TRUE)
                    endif()
                endforeach()
                if(NOT allowed)
                    list(APPEND faults "${source}: \"${header}\" is not of ${layer}/ or a layer below it")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "Includes across the layers:\n${text}")
endif()
