# Programs.cmake - how every program the project installs is built.
#
#   add_bbs_program(NAME SOURCES file... LIBRARIES target...)
#
# makes an executable built like the pages (no exceptions, no run-time type
# information, linked statically unless STATIC_PROGRAMS is off, against musl
# unless MUSL_PROGRAMS is off: Musl.cmake) and records it in the global
# property BBS_PROGRAMS, which the install (Install.cmake) and anything else
# that treats all programs alike read. A program with an example
# configuration, examples/NAME.cfg, gets it installed beside it.
#
#   bbs_link_like_programs(TARGET)
#
# compiles and links another executable (the benchmark's) as the programs
# are, without making it one of them.

# The page kit and the programs allocate nothing, throw nothing and need no
# run-time type information.
set(PAGE_CODE_OPTIONS -fno-exceptions -fno-rtti)

include(${CMAKE_CURRENT_LIST_DIR}/Musl.cmake)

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
  set_property(GLOBAL APPEND PROPERTY BBS_PROGRAMS ${name})
endfunction()
