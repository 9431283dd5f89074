# Musl.cmake - links the programs statically against musl, the small C
# library of Debian's musl-tools, with the build's own g++.
#
# A request costs what starting the program costs. A static executable of
# musl starts with two system calls and is a few tens of KiB; glibc's
# static start-up makes about a dozen (brk, getrandom, readlink, mprotect,
# ...) and maps some 750 KiB. The programs use nothing of the C++ library at
# run time, so only the C library changes: the sources see libstdc++'s
# headers in front of musl's, and the link takes musl's start files and
# libc.a, GCC's own crtbegin/crtend and libgcc.a, and nothing else. No C++
# run-time library is linked: code that needs one (exceptions, run-time
# type information, operator new, the guard of a function-local static
# with a dynamic initializer) fails to link, naming the missing __cxa_ or
# operator symbol.
#
#   MUSL_PROGRAMS   ON by default for native x86_64 Linux builds with g++
#                   and static programs; OFF links them against glibc.
#
# add_bbs_program() (Programs.cmake) calls bbs_link_against_musl() for each
# program. The libraries a program links (the page kit, the pages' own
# libraries, transitively) are built a second time for musl, from the same
# sources with the same options, as NAME.musl; the glibc libraries stay for
# the unit tests, the tools and everything else in the build. The sanitizer
# build (SANITIZE, which makes the programs dynamic), cross builds and the
# Windows build keep their own C library.

include(CMakeDependentOption)
cmake_dependent_option(MUSL_PROGRAMS
  "Link the programs statically against musl (Debian's musl-tools); OFF links them against glibc"
  ON
  "STATIC_PROGRAMS;CMAKE_SYSTEM_NAME STREQUAL Linux;NOT CMAKE_CROSSCOMPILING;CMAKE_SYSTEM_PROCESSOR STREQUAL x86_64;CMAKE_CXX_COMPILER_ID STREQUAL GNU"
  OFF)

if(NOT MUSL_PROGRAMS)
  return()
endif()

# Debian's musl-tools and musl-dev, or musl's own install under /usr/local/musl.
set(MUSL_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-linux-musl)
find_path(MUSL_INCLUDE_DIR NAMES stdlib.h sys/uio.h
  PATHS /usr/include/${MUSL_TRIPLET} /usr/lib/musl/include /usr/local/musl/include
  NO_DEFAULT_PATH)
find_path(MUSL_LIBRARY_DIR NAMES crt1.o crti.o crtn.o libc.a
  PATHS /usr/lib/${MUSL_TRIPLET} /usr/lib/musl/lib /usr/local/musl/lib
  NO_DEFAULT_PATH)
if(NOT MUSL_INCLUDE_DIR OR NOT MUSL_LIBRARY_DIR
   OR NOT EXISTS "${MUSL_LIBRARY_DIR}/libc.a" OR NOT EXISTS "${MUSL_LIBRARY_DIR}/crti.o")
  message(FATAL_ERROR
    "musl is not installed. The programs are linked statically against musl, "
    "which makes each request cost about a sixth of what it costs with glibc.\n"
    "Install it:  sudo apt-get install musl-tools\n"
    "or link the programs against glibc instead: configure with -DMUSL_PROGRAMS=OFF")
endif()

# GCC's own pieces of a static executable, from the compiler in use.
function(_musl_gcc_file variable option)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${option}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} ${option} names no file (${path}); "
      "configure with -DMUSL_PROGRAMS=OFF to link the programs against glibc")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()
_musl_gcc_file(MUSL_GCC_CRTBEGIN -print-file-name=crtbeginT.o)
_musl_gcc_file(MUSL_GCC_CRTEND -print-file-name=crtend.o)
_musl_gcc_file(MUSL_GCC_LIBGCC -print-libgcc-file-name)
_musl_gcc_file(MUSL_GCC_INCLUDE_DIR -print-file-name=include)

# libstdc++'s header directories, in the compiler's own order; glibc's are
# left out, musl's take their place.
set(MUSL_CXX_INCLUDE_DIRS)
foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  if(dir MATCHES "/c\\+\\+/")
    list(APPEND MUSL_CXX_INCLUDE_DIRS "${dir}")
  endif()
endforeach()
if(NOT MUSL_CXX_INCLUDE_DIRS)
  message(FATAL_ERROR "No libstdc++ header directory among ${CMAKE_CXX_COMPILER}'s include directories; "
    "configure with -DMUSL_PROGRAMS=OFF to link the programs against glibc")
endif()

# What every source of a musl program is compiled with (SHELL: keeps CMake
# from merging the repeated -isystem).
set(MUSL_COMPILE_OPTIONS -nostdinc)
foreach(dir IN LISTS MUSL_CXX_INCLUDE_DIRS MUSL_INCLUDE_DIR MUSL_GCC_INCLUDE_DIR)
  list(APPEND MUSL_COMPILE_OPTIONS "SHELL:-isystem ${dir}")
endforeach()
list(APPEND MUSL_COMPILE_OPTIONS
  # libstdc++'s Linux configuration asks for the C library's version with
  # glibc's macro; for musl the answer is "no glibc", which keeps libstdc++
  # from assuming glibc's extensions.
  "-D__GLIBC_PREREQ(major,minor)=0")

# The link: GCC's driver with neither its own start files nor its default
# libraries. musl's start files and GCC's crtbeginT.o come in front of the
# program's objects, as link options; musl's libc.a, libgcc.a and the end
# files come after every library of the program, as the link items of
# musl_runtime, which every program and every musl library links.
set(MUSL_LINK_OPTIONS -static -nostartfiles -nodefaultlibs
  "${MUSL_LIBRARY_DIR}/crt1.o" "${MUSL_LIBRARY_DIR}/crti.o" "${MUSL_GCC_CRTBEGIN}")
add_library(musl_runtime INTERFACE)
target_link_libraries(musl_runtime INTERFACE
  "${MUSL_LIBRARY_DIR}/libc.a" "${MUSL_GCC_LIBGCC}" "${MUSL_GCC_CRTEND}" "${MUSL_LIBRARY_DIR}/crtn.o")

message(STATUS "Programs linked statically against musl: ${MUSL_LIBRARY_DIR}/libc.a")

# The musl build of a library of this project: the same sources, options
# and usage requirements, built for musl, linking the musl builds of what
# the original links. Its name is returned in result.
function(_musl_library library result)
  set(variant ${library}.musl)
  set(${result} ${variant} PARENT_SCOPE)
  if(TARGET ${variant})
    return()
  endif()
  get_target_property(type ${library} TYPE)
  get_target_property(imported ${library} IMPORTED)
  if(imported OR NOT type MATCHES "^(STATIC|OBJECT|INTERFACE)_LIBRARY$")
    message(FATAL_ERROR "${library} is no static, object or interface library of this project: "
      "a program linked against musl can link only the project's own libraries, which are built again for musl")
  endif()
  string(REPLACE "_LIBRARY" "" kind ${type})
  add_library(${variant} ${kind})

  if(NOT kind STREQUAL "INTERFACE")
    # Sources are taken relative to the directory that added the library;
    # the variant lives in the top directory.
    get_target_property(dir ${library} SOURCE_DIR)
    get_target_property(sources ${library} SOURCES)
    set(absolute)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" AND NOT dir STREQUAL CMAKE_SOURCE_DIR)
        list(APPEND absolute "$<PATH:ABSOLUTE_PATH,${source},${dir}>")
      elseif(source MATCHES "^\\$<" OR IS_ABSOLUTE "${source}")
        list(APPEND absolute "${source}")
      else()
        list(APPEND absolute "${dir}/${source}")
      endif()
    endforeach()
    target_sources(${variant} PRIVATE ${absolute})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES
                     CXX_STANDARD CXX_STANDARD_REQUIRED CXX_EXTENSIONS POSITION_INDEPENDENT_CODE)
      get_target_property(value ${library} ${property})
      if(NOT value STREQUAL "value-NOTFOUND")
        set_property(TARGET ${variant} PROPERTY ${property} "${value}")
      endif()
    endforeach()
    target_compile_options(${variant} PRIVATE ${MUSL_COMPILE_OPTIONS})
    # clang-tidy reads each source's glibc build.
    set_property(TARGET ${variant} PROPERTY EXPORT_COMPILE_COMMANDS OFF)
    _musl_link_items(${library} LINK_LIBRARIES mapped)
    set_property(TARGET ${variant} PROPERTY LINK_LIBRARIES "${mapped}")
  endif()
  foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
                   INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES)
    get_target_property(value ${library} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${variant} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  _musl_link_items(${library} INTERFACE_LINK_LIBRARIES mapped)
  if(NOT kind STREQUAL "INTERFACE")
    # So that the C library follows this library on every link line.
    list(APPEND mapped "$<LINK_ONLY:musl_runtime>")
  endif()
  set_property(TARGET ${variant} PROPERTY INTERFACE_LINK_LIBRARIES "${mapped}")
endfunction()

# A target's link items with each library replaced by its musl build.
function(_musl_link_items target property result)
  get_target_property(items ${target} ${property})
  set(mapped)
  foreach(item IN LISTS items)
    if(item STREQUAL "items-NOTFOUND" OR item MATCHES "^::@")
      # Nothing, or CMake's note of the directory an item was named in.
      continue()
    elseif(item MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$" AND TARGET "${CMAKE_MATCH_1}")
      _musl_library(${CMAKE_MATCH_1} variant)
      list(APPEND mapped "$<LINK_ONLY:${variant}>")
    elseif(TARGET "${item}")
      _musl_library(${item} variant)
      list(APPEND mapped ${variant})
    else()
      message(FATAL_ERROR "${target} links ${item}, which is no library of this project: "
        "a program linked against musl can link only the project's own libraries, which are built again for musl")
    endif()
  endforeach()
  set(${result} "${mapped}" PARENT_SCOPE)
endfunction()

# Compiles and links the executable target for musl. The libraries it links
# are replaced by their musl builds once the whole project is configured,
# when every library's own links are known.
function(bbs_link_against_musl target)
  target_compile_options(${target} PRIVATE ${MUSL_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE ${MUSL_LINK_OPTIONS})
  # A deferred call reads its arguments when it runs: pass the name itself.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _musl_link_libraries [[${target}]])")
endfunction()

function(_musl_link_libraries target)
  _musl_link_items(${target} LINK_LIBRARIES mapped)
  set_property(TARGET ${target} PROPERTY LINK_LIBRARIES "${mapped};musl_runtime")
endfunction()
