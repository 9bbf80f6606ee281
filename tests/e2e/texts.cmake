# The program's texts that the end-to-end tests wait for (captions, the error
# box's title, the tray's hint), read from the constants in its sources and
# written for the tests' shell (texts.sh, which lib.sh sources) and Python
# (texts.py) into BREVORA_E2E_TEXTS. A constant that is no longer found stops
# the configuration: the tests would wait for a text the program never shows.
set(BREVORA_E2E_TEXTS ${PROJECT_BINARY_DIR}/tests/e2e-texts)

set(_e2e_shell "# Made by tests/e2e/texts.cmake from the program's sources.\n")
set(_e2e_python "${_e2e_shell}")

# Reads the file FILE of the sources once, re-running the configuration when
# it changes; its text in _e2e_source.
function(_e2e_read file)
    set(path ${PROJECT_SOURCE_DIR}/${file})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} text)
    set(_e2e_source "${text}" PARENT_SCOPE)
endfunction()

# Adds VARIABLE = VALUE to both files; VALUE holds no double quote, and a
# backslash only as a pattern's (Python's raw string keeps it).
function(_e2e_add variable value)
    string(REPLACE "'" "'\\''" shell "${value}")
    set(_e2e_shell "${_e2e_shell}${variable}='${shell}'\n" PARENT_SCOPE)
    set(raw "")
    if(value MATCHES "[\\]")
        set(raw r)
    endif()
    set(_e2e_python "${_e2e_python}${variable} = ${raw}\"${value}\"\n" PARENT_SCOPE)
endfunction()

# VARIABLE is the string constant CONSTANT of FILE ("*CONSTANT = "...";").
function(_e2e_text variable file constant)
    _e2e_read(${file})
    if(NOT _e2e_source MATCHES "[*]${constant} = \"([^\"\\\\]*)\";")
        message(FATAL_ERROR "No string constant ${constant} in ${file}: the end-to-end tests wait for it")
    endif()
    _e2e_add(${variable} "${CMAKE_MATCH_1}")
    set(_e2e_shell "${_e2e_shell}" PARENT_SCOPE)
    set(_e2e_python "${_e2e_python}" PARENT_SCOPE)
endfunction()

# VARIABLE is the int constant CONSTANT of FILE.
function(_e2e_number variable file constant)
    _e2e_read(${file})
    if(NOT _e2e_source MATCHES "int ${constant} = ([0-9]+);")
        message(FATAL_ERROR "No int constant ${constant} in ${file}: the end-to-end tests use it")
    endif()
    set(_e2e_shell "${_e2e_shell}${variable}=${CMAKE_MATCH_1}\n" PARENT_SCOPE)
    set(_e2e_python "${_e2e_python}${variable} = ${CMAKE_MATCH_1}\n" PARENT_SCOPE)
endfunction()

# Text as an extended regular expression that matches it alone.
function(_e2e_regex_of text out)
    string(REGEX REPLACE "([].[*+?(){}|^$\\\\])" "\\\\\\1" escaped "${text}")
    set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

_e2e_text(MAIN_CAPTION ui/MainWindowTexts.h kCaption)
_e2e_text(NOTES_CAPTION ui/info/Unit2.cpp kCaption)
_e2e_text(ABOUT_CAPTION ui/info/Unit3.cpp kCaption)
_e2e_text(CONTRIBUTION_CAPTION ui/info/Unit4.cpp kCaption)
_e2e_text(APP_TITLE ui/ProgramTexts.h kApplicationTitle) # the error box's caption
_e2e_text(APP_ID ui/ProgramTexts.h kDesktopFileName)
_e2e_text(GO_HINT ui/MainWindowTexts.h kGoHint)
_e2e_number(CLIENT_WIDTH ui/MainWindowTexts.h kClientWidth)
_e2e_number(CLIENT_HEIGHT ui/MainWindowTexts.h kClientHeight)

# The tray's hint, "<text>free<text>total<text>": a pattern whose two groups
# are the free and the total MB.
_e2e_read(monitor/Status.cpp)
set(_e2e_piece "\"([^\"\\\\]*)\"")
set(_e2e_plus "[ \n]*[+][ \n]*")
if(NOT _e2e_source MATCHES
   "TrayHint =[ \n]*${_e2e_piece}${_e2e_plus}freeMBText${_e2e_plus}${_e2e_piece}${_e2e_plus}baseline[.]TotalPhysMBText${_e2e_plus}${_e2e_piece};")
    message(FATAL_ERROR "No tray hint of the form \"...\" + freeMBText + \"...\" + baseline.TotalPhysMBText + \"...\" "
        "in monitor/Status.cpp: the end-to-end tests read it")
endif()
set(_e2e_pieces "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
set(_e2e_pattern "^")
foreach(_e2e_index RANGE 2)
    list(GET _e2e_pieces ${_e2e_index} _e2e_text)
    _e2e_regex_of("${_e2e_text}" _e2e_text)
    string(APPEND _e2e_pattern "${_e2e_text}")
    if(_e2e_index LESS 2)
        string(APPEND _e2e_pattern "([0-9]+)")
    endif()
endforeach()
_e2e_add(TRAY_HINT_PATTERN "${_e2e_pattern}$")

file(WRITE ${BREVORA_E2E_TEXTS}/texts.sh.new "${_e2e_shell}")
file(WRITE ${BREVORA_E2E_TEXTS}/texts.py.new "${_e2e_python}")
# Written only when changed, so that nothing is rebuilt for nothing.
foreach(_e2e_file texts.sh texts.py)
    file(COPY_FILE ${BREVORA_E2E_TEXTS}/${_e2e_file}.new ${BREVORA_E2E_TEXTS}/${_e2e_file} ONLY_IF_DIFFERENT)
    file(REMOVE ${BREVORA_E2E_TEXTS}/${_e2e_file}.new)
endforeach()

# What every end-to-end test is run with: where its screenshots go, and the texts.
set(BREVORA_E2E_ENVIRONMENT "ARTIFACTS=${PROJECT_BINARY_DIR}/artifacts;E2E_TEXTS=${BREVORA_E2E_TEXTS}")
