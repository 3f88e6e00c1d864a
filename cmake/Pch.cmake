# Shared precompiled headers. Every file parses the standard library and the format library again,
# and every test file GoogleTest and GMock too (about a second at -O0 -g, the larger part of a small
# test file). One precompiled header of each kind is built once, by an owner target of its own, and
# every compatible target reuses it. (A header per target was measured slower: each paid its own
# precompile, larger than what it saved. The JSON library stays out: with it in, loading the larger
# header cost the files that do not use JSON more than it saved those that do.)
#
# A compiler accepts a precompiled header only where the macros it was built with are defined the
# same way and the code generation options match; so the owners carry just the definitions their
# headers need, and a target reuses a header only when its own definitions include the owner's and
# its options (beyond warnings) and position independence are the owner's. A target that does not
# qualify compiles as before.
option(TAMBLE_PCH "One precompiled header of the standard and format libraries shared by the modules" ON)
option(TAMBLE_TEST_PCH "One precompiled header of GoogleTest and GMock shared by the test executables" ON)
if(TAMBLE_WEB)
  # The browser toolchain keeps plain compiles: its precompiled headers are untried.
  set(TAMBLE_PCH OFF)
  set(TAMBLE_TEST_PCH OFF)
endif()
if((TAMBLE_PCH OR TAMBLE_TEST_PCH) AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache"
   AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
  # ccache caches files that use a precompiled header only when told to ignore its time stamps.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(TAMBLE_PCH_STD <algorithm> <any> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <deque>
    <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <string> <string_view>
    <typeindex> <unordered_map> <utility> <variant> <vector> <fmt/format.h>)

# _tamble_pch_reach(TARGET <defs-var> <opts-var> <libs-var>): the compile definitions and options that
# reach TARGET (its own and those its link libraries pass on), and every library it reaches.
function(_tamble_pch_reach target defs_out opts_out libs_out)
  get_target_property(defs ${target} COMPILE_DEFINITIONS)
  get_target_property(opts ${target} COMPILE_OPTIONS)
  get_target_property(todo ${target} LINK_LIBRARIES)
  foreach(var defs opts todo)
    if(NOT ${var})
      set(${var} "")
    endif()
  endforeach()
  set(seen)
  while(todo)
    list(POP_FRONT todo lib)
    if(lib MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()  # a private dependency of a dependency passes nothing on to compiles
    endif()
    list(APPEND seen ${lib})
    foreach(prop defs:INTERFACE_COMPILE_DEFINITIONS opts:INTERFACE_COMPILE_OPTIONS todo:INTERFACE_LINK_LIBRARIES)
      string(REPLACE ":" ";" pair ${prop})
      list(GET pair 0 var)
      list(GET pair 1 name)
      get_target_property(value ${lib} ${name})
      if(value)
        list(APPEND ${var} ${value})
      endif()
    endforeach()
  endwhile()
  list(FILTER opts EXCLUDE REGEX "^-W")  # warnings do not change what a header means
  list(REMOVE_DUPLICATES defs)
  list(REMOVE_DUPLICATES opts)
  set(${defs_out} "${defs}" PARENT_SCOPE)
  set(${opts_out} "${opts}" PARENT_SCOPE)
  set(${libs_out} "${seen}" PARENT_SCOPE)
endfunction()

# _tamble_pch_owner(NAME LIBS <libs>... HEADERS <headers>...): the target that builds one shared header.
function(_tamble_pch_owner name)
  cmake_parse_arguments(O "" "" "LIBS;HEADERS" ${ARGN})
  set(src ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(GENERATE OUTPUT ${src} CONTENT "// Generated (cmake/Pch.cmake): the owner of a shared precompiled header.\n")
  add_library(${name} STATIC ${src})
  target_link_libraries(${name} PRIVATE tamble_warnings ${O_LIBS})
  target_precompile_headers(${name} PRIVATE ${O_HEADERS})
endfunction()

function(_tamble_pch_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tamble_pch_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Run once every target exists (deferred to the end of the top directory).
function(_tamble_pch_apply)
  set(owners)
  if(TAMBLE_PCH)
    _tamble_pch_owner(tamble_pch_std LIBS fmt::fmt HEADERS ${TAMBLE_PCH_STD})
    list(APPEND owners tamble_pch_std)
  endif()
  if(TAMBLE_TEST_PCH AND TARGET GTest::gmock)
    _tamble_pch_owner(tamble_pch_tests LIBS fmt::fmt GTest::gtest GTest::gmock
                      HEADERS ${TAMBLE_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)
    list(APPEND owners tamble_pch_tests)
  endif()
  if(NOT owners)
    return()
  endif()
  foreach(owner IN LISTS owners)
    _tamble_pch_reach(${owner} ${owner}_defs ${owner}_opts unused)
  endforeach()
  _tamble_pch_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target IN_LIST owners OR pic OR own)
      continue()
    endif()
    _tamble_pch_reach(${target} defs opts libs)
    if("GTest::gtest" IN_LIST libs)
      set(owner tamble_pch_tests)
    else()
      set(owner tamble_pch_std)
    endif()
    if(NOT owner IN_LIST owners OR NOT "${opts}" STREQUAL "${${owner}_opts}")
      continue()
    endif()
    set(missing ${${owner}_defs})
    list(REMOVE_ITEM missing ${defs})
    if(NOT missing)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tamble_pch_apply)
