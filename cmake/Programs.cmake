# Programs.cmake - how every program the project installs is built.
#
#   add_bbs_program(NAME SOURCES file... LIBRARIES target...)
#
# makes a CGI program built like the pages (no exceptions, no run-time type
# information, linked statically unless STATIC_PROGRAMS is off, against musl
# unless MUSL_PROGRAMS is off: Musl.cmake) and records it in the global
# property BBS_PROGRAMS, which the install (Install.cmake) and anything else
# that treats all programs alike read. It goes into the CGI directory,
# BBS_CGI_DIRECTORY, with its example configuration, examples/NAME.cfg, if
# it has one, beside it.
#
#   add_bbs_command(NAME SOURCES file... LIBRARIES target...)
#
# makes a command for the sysop: ordinary C++ that runs once, with the C++
# run-time and the heap. Linked statically (unless STATIC_PROGRAMS is off)
# against glibc and libstdc++, for Debian has no libstdc++ for musl, it
# stays one self-contained file. Recorded in BBS_PROGRAMS and in
# BBS_COMMANDS, it goes into <prefix>/bin, where no web server runs programs.
#
# Both write the linker's map of the program beside it, NAME.map.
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
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  bbs_link_like_programs(${name})
  # The linker's own account of what went into the program, beside it as
  # NAME.map: the archive members and objects it took, from which the
  # Debian package's Built-Using is made.
  target_link_options(${name} PRIVATE "LINKER:-Map=$<TARGET_FILE:${name}>.map")
  set_property(GLOBAL APPEND PROPERTY BBS_PROGRAMS ${name})
endfunction()

function(add_bbs_command name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  if(STATIC_PROGRAMS)
    target_link_options(${name} PRIVATE -static)
  endif()
  target_link_options(${name} PRIVATE "LINKER:-Map=$<TARGET_FILE:${name}>.map")
  set_property(GLOBAL APPEND PROPERTY BBS_PROGRAMS ${name})
  set_property(GLOBAL APPEND PROPERTY BBS_COMMANDS ${name})
endfunction()
