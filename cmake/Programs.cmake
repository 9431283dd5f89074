# Programs.cmake - how every program the project installs is built.
#
#   add_bbs_program(NAME SOURCES file... LIBRARIES target...)
#
# makes an executable built like the pages (no exceptions, no run-time type
# information, linked statically unless STATIC_PROGRAMS is off) and records
# it in the global property BBS_PROGRAMS, which the install (Install.cmake)
# and anything else that treats all programs alike read. A program with an
# example configuration, examples/NAME.cfg, gets it installed beside it.

# The page kit and the programs allocate nothing, throw nothing and need no
# run-time type information.
set(PAGE_CODE_OPTIONS -fno-exceptions -fno-rtti)

function(add_bbs_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_compile_options(${name} PRIVATE ${PAGE_CODE_OPTIONS})
  if(STATIC_PROGRAMS)
    target_link_options(${name} PRIVATE -static)
  endif()
  set_property(GLOBAL APPEND PROPERTY BBS_PROGRAMS ${name})
endfunction()
