# Adds the lines of the files INPUTS to the file OUTPUT, each line once, and
# rewrites OUTPUT only when that changes it; with TOUCH=ON, OUTPUT's time is
# renewed even then (for what must run again when the inputs' contents change).
#
#   cmake -DOUTPUT=<file> -DINPUTS=<file,file...> [-DTOUCH=ON] -P mergelines.cmake

set(lines)
if(EXISTS "${OUTPUT}")
    file(STRINGS "${OUTPUT}" lines)
endif()
set(before "${lines}")
string(REPLACE "," ";" INPUTS "${INPUTS}")
foreach(input ${INPUTS})
    if(EXISTS "${input}")
        file(STRINGS "${input}" more)
        list(APPEND lines ${more})
    endif()
endforeach()
list(REMOVE_DUPLICATES lines)
if(NOT "${lines}" STREQUAL "${before}")
    list(JOIN lines "\n" content)
    file(WRITE "${OUTPUT}" "${content}\n")
endif()
if(TOUCH AND EXISTS "${OUTPUT}")
    file(TOUCH_NOCREATE "${OUTPUT}")
endif()
