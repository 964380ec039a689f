# Installs the build as a user of another distribution would (cmake --install with DESTDIR and a
# prefix of their own) and checks that exactly the files README.md lists for the package are laid
# down, under that prefix in place of /usr.
#   cmake -DBUILD_DIR=... -DREADME=... -DWORK_DIR=... -P install_layout.cmake
foreach(variable BUILD_DIR README WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "install_layout.cmake: ${variable} is not set")
    endif()
endforeach()

set(prefix /opt/zentrova)
set(destdir ${WORK_DIR}/root)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${destdir}
        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    OUTPUT_QUIET
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${destdir}${prefix} ${destdir}/*)
list(SORT installed)

# The README's list, under /usr, between its heading line and the end of the block.
file(STRINGS ${README} lines)
set(listed)
set(inside FALSE)
foreach(line IN LISTS lines)
    if(line STREQUAL "The package installs these files:")
        set(inside TRUE)
    elseif(inside AND line MATCHES "^/usr/(.+)$")
        list(APPEND listed ${CMAKE_MATCH_1})
    elseif(inside AND listed AND line STREQUAL "```")
        break()
    endif()
endforeach()
list(SORT listed)
if(NOT listed)
    message(FATAL_ERROR "README.md lists no package files")
endif()

if(NOT installed STREQUAL listed)
    set(missing ${listed})
    if(installed)
        list(REMOVE_ITEM missing ${installed})
    endif()
    set(extra ${installed})
    list(REMOVE_ITEM extra ${listed})
    list(JOIN missing "\n  " missing)
    list(JOIN extra "\n  " extra)
    message(FATAL_ERROR "the install under ${prefix} differs from README.md's list\n"
        "listed, not installed:\n  ${missing}\ninstalled, not listed:\n  ${extra}")
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed under ${prefix}, as README.md lists")
