# Programs.cmake - how every program the project installs is built.
#
#   add_bbs_program(NAME [COMMAND] SOURCES file... LIBRARIES target...)
#
# makes an executable built like the pages (no exceptions, no run-time type
# information, linked statically unless STATIC_PROGRAMS is off, against musl
# unless MUSL_PROGRAMS is off: Musl.cmake) and records it in the global
# property BBS_PROGRAMS, which the install (Install.cmake) and anything else
# that treats all programs alike read. A CGI program goes into the CGI
# directory, BBS_CGI_DIRECTORY; with COMMAND it is a command for the sysop
# instead, also recorded in BBS_COMMANDS, and goes into <prefix>/bin, where
# no web server runs programs. A program with an example configuration,
# examples/NAME.cfg, gets it installed beside it. The link writes the
# linker's map of each program beside it, NAME.map.
#
#   bbs_link_like_programs(TARGET)
#
# compiles and links another executable (the benchmark's) as the programs
# are, without making it one of them.

# The page kit and the programs allocate nothing, throw nothing and need no
# run-time type information.
set(PAGE_CODE_OPTIONS -fno-exceptions -fno-rtti)

include(${CMAKE_CURRENT_LIST_DIR}/Musl.cmake)

# Where the CGI programs are installed, and where bbs-pages-check looks when
# given no directory. Empty: <prefix>/lib/cgi-bin/bbs, which with the
# Debian package's prefix /usr is the directory Debian's web servers know.
# Build trees made before the sysop's commands moved out of the CGI
# directory hold that directory as their install prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr/lib/cgi-bin/bbs")
  set(CMAKE_INSTALL_PREFIX /usr/local CACHE PATH "Install path prefix" FORCE)
endif()
set(BBS_CGI_DIRECTORY "" CACHE PATH "CGI directory of the programs (empty: <prefix>/lib/cgi-bin/bbs)")
if(BBS_CGI_DIRECTORY STREQUAL "")
  set(BBS_CGI_DIRECTORY_PATH "${CMAKE_INSTALL_PREFIX}/lib/cgi-bin/bbs")
else()
  set(BBS_CGI_DIRECTORY_PATH "${BBS_CGI_DIRECTORY}")
endif()

function(bbs_link_like_programs target)
  target_compile_options(${target} PRIVATE ${PAGE_CODE_OPTIONS})
  if(MUSL_PROGRAMS)
    bbs_link_against_musl(${target})
  elseif(STATIC_PROGRAMS)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

function(add_bbs_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "COMMAND" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  bbs_link_like_programs(${name})
  # The linker's own account of what went into the program, beside it as
  # NAME.map: the archive members and objects it took, from which the
  # Debian package's Built-Using is made.
  target_link_options(${name} PRIVATE "LINKER:-Map=$<TARGET_FILE:${name}>.map")
  set_property(GLOBAL APPEND PROPERTY BBS_PROGRAMS ${name})
  if(ARG_COMMAND)
    set_property(GLOBAL APPEND PROPERTY BBS_COMMANDS ${name})
  endif()
endfunction()
