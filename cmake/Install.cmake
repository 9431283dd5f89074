# Install.cmake - puts the programs (add_bbs_program) into the sysop's CGI
# directory, each with its example .cfg, if it has one, beside it:
#   cmake --install <build> --prefix /usr/lib/cgi-bin/bbs
# A .cfg that is already there is the sysop's own and is never replaced.

# The programs go straight into the prefix, so a bare `cmake --install`
# aims at Debian's CGI directory rather than at /usr/local.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr/lib/cgi-bin/bbs CACHE PATH "CGI directory the programs are installed into" FORCE)
endif()

get_property(programs GLOBAL PROPERTY BBS_PROGRAMS)
install(TARGETS ${programs} RUNTIME DESTINATION .)

# `cmake --build <build> --target bbs_programs` builds just what the install
# takes, as the cross builds and the packages need.
add_custom_target(bbs_programs)
add_dependencies(bbs_programs ${programs})

foreach(program IN LISTS programs)
  set(example "${CMAKE_CURRENT_SOURCE_DIR}/examples/${program}.cfg")
  if(NOT EXISTS "${example}")
    continue()
  endif()
  install(CODE "
    set(config \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}.cfg\")
    if(EXISTS \"\${config}\")
      message(STATUS \"Keeping: \${config}\")
    else()
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}\" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        FILES \"${example}\")
    endif()
  ")
endforeach()
