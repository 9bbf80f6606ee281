# Makes Windows pictures of the program's XPM pictures and the resource script
# that names each after its file (resources/Pictures.h):
#   cmake -DCONVERT=<ImageMagick convert> -DPICTURES=<a.xpm;b.xpm;...>
#         -DMANIFEST=<manifest> -DOUTPUT=<dir/Resources.rc> -P ConvertPictures.cmake
# A picture with transparent parts becomes an icon of its one drawing, an
# opaque one a bitmap of its palette; the program makes every other size of
# them itself, by repeating pixels (platform/core/PixelArt.h).
foreach(variable CONVERT PICTURES MANIFEST OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

get_filename_component(directory "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${directory}")
set(script "// Made at build time from resources/*.xpm; the names are the pictures' names.\n")
string(APPEND script "1 24 \"${MANIFEST}\" // RT_MANIFEST\n")
foreach(picture IN LISTS PICTURES)
    get_filename_component(name "${picture}" NAME_WE)
    file(READ "${picture}" drawing)
    string(TOLOWER "${drawing}" drawing)
    if(drawing MATCHES "c none")
        set(file "${directory}/${name}.ico")
        execute_process(COMMAND "${CONVERT}" "${picture}" "ICO:${file}"
            RESULT_VARIABLE result)
        string(APPEND script "${name} ICON \"${file}\"\n")
    else()
        set(file "${directory}/${name}.bmp")
        execute_process(COMMAND "${CONVERT}" "${picture}" -compress none "BMP3:${file}" RESULT_VARIABLE result)
        string(APPEND script "${name} BITMAP \"${file}\"\n")
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${CONVERT} could not convert ${picture}")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
