# Install.cmake - puts the CGI programs (add_bbs_program) into the CGI
# directory, each with its example .cfg, if it has one, beside it, and the
# sysop's commands (add_bbs_command) into <prefix>/bin and the man pages
# into <prefix>/share/man:
#   cmake --install <build> --prefix /usr/local
# gives /usr/local/lib/cgi-bin/bbs/tembrix, ..., /usr/local/bin/bbs-pages-check
# and /usr/local/share/man/man1/bbs-pages-check.1.
# A .cfg that is already there is the sysop's own and is never replaced.

get_property(programs GLOBAL PROPERTY BBS_PROGRAMS)
get_property(commands GLOBAL PROPERTY BBS_COMMANDS)
set(cgi_programs ${programs})
if(commands)
  list(REMOVE_ITEM cgi_programs ${commands})
endif()

# Below the prefix the directory stays relative, so that `--prefix` at
# install time and DESTDIR move it as they move everything else.
cmake_path(IS_PREFIX CMAKE_INSTALL_PREFIX "${BBS_CGI_DIRECTORY_PATH}" NORMALIZE cgi_below_prefix)
if(cgi_below_prefix)
  cmake_path(RELATIVE_PATH BBS_CGI_DIRECTORY_PATH BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" OUTPUT_VARIABLE cgi_destination)
else()
  set(cgi_destination "${BBS_CGI_DIRECTORY_PATH}")
endif()

if(commands)
  # A web server may run anything in a CGI directory: no command goes there.
  # The old way, --prefix naming the CGI directory itself, is caught here.
  install(CODE "
    set(cgi [[${cgi_destination}]])
    cmake_path(ABSOLUTE_PATH cgi BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE OUTPUT_VARIABLE cgi)
    cmake_path(IS_PREFIX cgi \"\${CMAKE_INSTALL_PREFIX}/bin\" NORMALIZE bin_in_cgi)
    if(bin_in_cgi OR \"\${CMAKE_INSTALL_PREFIX}/\" MATCHES \"/cgi-bin/\")
      message(FATAL_ERROR \"The commands would go into \${CMAKE_INSTALL_PREFIX}/bin, inside a CGI directory, \"
        \"where a web server may run them. Install with a prefix such as /usr/local: the programs go \"
        \"into its lib/cgi-bin/bbs, bbs-pages-check into its bin.\")
    endif()
  ")
endif()
install(TARGETS ${cgi_programs} RUNTIME DESTINATION "${cgi_destination}")
if(commands)
  install(TARGETS ${commands} RUNTIME DESTINATION bin)
endif()

# The man pages, so that the commands' pointers to them lead somewhere.
file(GLOB man_pages "${CMAKE_CURRENT_SOURCE_DIR}/packaging/man/*.[1-8]")
foreach(page IN LISTS man_pages)
  string(REGEX MATCH "[1-8]$" section "${page}")
  install(FILES "${page}" DESTINATION "share/man/man${section}")
endforeach()

# `cmake --build <build> --target bbs_programs` builds just what the install
# takes, as the cross builds and the packages need.
add_custom_target(bbs_programs)
add_dependencies(bbs_programs ${programs})

foreach(program IN LISTS cgi_programs)
  set(example "${CMAKE_CURRENT_SOURCE_DIR}/examples/${program}.cfg")
  if(NOT EXISTS "${example}")
    continue()
  endif()
  install(CODE "
    set(cgi [[${cgi_destination}]])
    cmake_path(ABSOLUTE_PATH cgi BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE OUTPUT_VARIABLE cgi)
    set(config \"\$ENV{DESTDIR}\${cgi}/${program}.cfg\")
    if(EXISTS \"\${config}\")
      message(STATUS \"Keeping: \${config}\")
    else()
      file(INSTALL DESTINATION \"\${cgi}\" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES \"${example}\")
    endif()
  ")
endforeach()
