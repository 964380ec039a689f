# Installs the build as a user of another distribution would (cmake --install with DESTDIR and a
# prefix of their own) and checks that exactly the package's files (FILE_LIST, one path under
# /usr a line) are laid down, under that prefix in place of /usr.
#   cmake -DBUILD_DIR=... -DFILE_LIST=... -DWORK_DIR=... -P install_layout.cmake
foreach(variable BUILD_DIR FILE_LIST WORK_DIR)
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

# The package's list, every line but the comments a path under /usr.
file(STRINGS ${FILE_LIST} lines)
set(listed)
foreach(line IN LISTS lines)
    if(line MATCHES "^/usr/(.+)$")
        list(APPEND listed ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^(#.*)?$")
        message(FATAL_ERROR "${FILE_LIST}: not a path under /usr: ${line}")
    endif()
endforeach()
list(SORT listed)
if(NOT listed)
    message(FATAL_ERROR "${FILE_LIST} lists no files under /usr")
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
    message(FATAL_ERROR "the install under ${prefix} differs from ${FILE_LIST}\n"
        "listed, not installed:\n  ${missing}\ninstalled, not listed:\n  ${extra}")
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed under ${prefix}, as ${FILE_LIST} lists")
