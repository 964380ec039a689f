# Reads the quoted includes of the program's own folders and fails where one points against the
# folders' order, where a file outside the model's room names Qt in it or one outside the
# desktop's names XCB or Xlib, or where files include each other round. A header and its source
# file count as one: a cycle through both is still a cycle. In main/ only the headers' includes
# count: the window's constructor builds it from its table, whose rows point at the window's
# members, so there the window's source and the table use each other by design. With -DPRINT=ON
# it lists the includes it read.
#
#   cmake -DSOURCE_DIR=<repository> [-DPRINT=ON] -P include_graph.cmake

cmake_minimum_required(VERSION 3.25)

set(folders model toolkit desktop main app)
# What each folder may include besides its own files.
set(allowed_model "")
set(allowed_toolkit model)
set(allowed_desktop "")
set(allowed_main model toolkit)
set(allowed_app model toolkit desktop main)

set(failures "")
set(nodes "")
foreach(folder IN LISTS folders)
    file(GLOB sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        list(APPEND failures "${folder}/ has no source files")
    endif()
    foreach(source IN LISTS sources)
        string(REGEX REPLACE "\\.(h|cpp)$" "" node ${source})
        list(APPEND nodes ${node})
        file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            if(line MATCHES "include[ \t]*<Q" AND folder STREQUAL "model")
                list(APPEND failures "${source}: Qt in the model: ${line}")
            endif()
            if(line MATCHES "include[ \t]*<(xcb|X11)/" AND NOT folder STREQUAL "desktop")
                list(APPEND failures "${source}: XCB outside desktop/: ${line}")
            endif()
            if(NOT line MATCHES "include[ \t]*\"([a-z_]+)/([^\"]+)\\.h\"")
                continue()
            endif()
            set(included_folder ${CMAKE_MATCH_1})
            set(included ${CMAKE_MATCH_1}/${CMAKE_MATCH_2})
            if(NOT included_folder STREQUAL folder
                AND NOT included_folder IN_LIST allowed_${folder})
                list(APPEND failures "${source} includes ${included}.h")
            endif()
            if(folder STREQUAL "main" AND source MATCHES "\\.cpp$")
                continue()
            endif()
            if(NOT included STREQUAL node)
                list(APPEND edges_${node} ${included})
                if(PRINT)
                    message("${node} -> ${included}")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

# Takes away, round after round, every file that includes none of those left; what cannot be
# taken away lies on a cycle or leads into one.
list(REMOVE_DUPLICATES nodes)
set(remaining ${nodes})
while(remaining)
    set(taken "")
    foreach(node IN LISTS remaining)
        set(free TRUE)
        foreach(included IN LISTS edges_${node})
            if(included IN_LIST remaining)
                set(free FALSE)
                break()
            endif()
        endforeach()
        if(free)
            list(APPEND taken ${node})
        endif()
    endforeach()
    if(NOT taken)
        list(JOIN remaining ", " left)
        list(APPEND failures "includes go round, on a cycle or leading into one: ${left}")
        break()
    endif()
    list(REMOVE_ITEM remaining ${taken})
endwhile()

if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "The includes break the layout:\n  ${report}")
endif()
