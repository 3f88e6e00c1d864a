# Shared build settings and the helpers every folder uses.

add_library(tamble_warnings INTERFACE)
target_compile_options(tamble_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(TAMBLE_WERROR)
  target_compile_options(tamble_warnings INTERFACE -Werror)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Pch.cmake)

# GNU ld spent 3-4 CPU-seconds on each large test executable's debug information; lld links the
# same objects in a fifth of that. (The browser toolchain has its own linker.)
option(TAMBLE_LLD "Link with lld when it is installed (scripts/setup installs it)" ON)
if(TAMBLE_LLD AND NOT TAMBLE_WEB)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TAMBLE_HAVE_LLD)
  if(TAMBLE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Test files compile in groups, one translation unit per group: the headers a test file shares with
# its neighbours (the world, the fixtures, JSON, the matchers) are then parsed and their templates
# instantiated once per group instead of once per file: a quarter of a clean build's CPU time.
# The price: a test file's helpers share a translation unit with its neighbours' (a clash is a
# compile error that names both), and an edit recompiles the file's group. clang-tidy reads each
# file alone, so the lint preset turns this off.
option(TAMBLE_TEST_GROUPS "Compile the test files in groups, one translation unit per group" ON)
set(TAMBLE_TEST_GROUPS_BATCH 8 CACHE STRING "Test files per group (0: one group per test executable)")

# tamble_expose(TARGET <PUBLIC|PRIVATE> <folders>...): makes `#include "<folder>/X.h"` (paths from
# the project root) work for TARGET and, when PUBLIC, for whatever links it, and nothing else: each
# target gets its own include folder holding links to just these folders.
function(tamble_expose target scope)
  set(inc ${CMAKE_BINARY_DIR}/include/${target})
  foreach(dir IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
    string(REGEX REPLACE "/$" "" abs "${abs}")
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    cmake_path(GET rel PARENT_PATH parent)
    file(MAKE_DIRECTORY ${inc}/${parent})
    if(NOT EXISTS ${inc}/${rel})
      file(CREATE_LINK ${abs} ${inc}/${rel} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${inc})
endfunction()

# tamble_module(NAME DIRS <folders>... [DEPS <modules>...] [SOURCE_DEPS <modules>...]
#               [LIBS <external targets>...] [SOURCE_LIBS <external targets>...])
# A library of every .cpp below DIRS (an interface library when there is none) that exposes the
# headers of DIRS only. DEPS are the modules its
# headers include, SOURCE_DEPS those only its sources include (the layer check holds both to the
# table in docs/ARCHITECTURE.md). A module declares its dependencies before itself, so the order of
# declaration is an order in which types can be registered. A module whose first folder holds a
# Register.h registers its types in `<name>::registerTypes()`.
set_property(GLOBAL PROPERTY TAMBLE_MODULES "")
function(tamble_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;SOURCE_DEPS;LIBS;SOURCE_LIBS" ${ARGN})
  foreach(dep IN LISTS M_DEPS M_SOURCE_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "module ${name} depends on ${dep}, which is not declared before it")
    endif()
  endforeach()
  set(srcs)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    tamble_expose(${name} PUBLIC ${M_DIRS})
    target_link_libraries(${name} PRIVATE tamble_warnings)
    target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_LIBS})
    target_link_libraries(${name} PRIVATE ${M_SOURCE_DEPS} ${M_SOURCE_LIBS})
  else()
    # Headers only (engine/math): nothing to compile, so nothing private either.
    if(M_SOURCE_DEPS OR M_SOURCE_LIBS)
      message(FATAL_ERROR "module ${name} has no sources, so it has no SOURCE_DEPS or SOURCE_LIBS")
    endif()
    add_library(${name} INTERFACE)
    tamble_expose(${name} INTERFACE ${M_DIRS})
    target_link_libraries(${name} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()
  set_property(TARGET ${name} PROPERTY TAMBLE_DEPS ${M_DEPS} ${M_SOURCE_DEPS})
  list(GET M_DIRS 0 first)
  cmake_path(ABSOLUTE_PATH first BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
  string(REGEX REPLACE "/$" "" abs "${abs}")
  if(EXISTS ${abs}/Register.h)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs}/Register.h)
    set_property(TARGET ${name} PROPERTY TAMBLE_REGISTER ${rel})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAMBLE_MODULES ${name})
endfunction()

# The modules below and including the given ones, in declaration (layer) order.
function(tamble_closure out)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(m IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${m})
    get_property(deps TARGET ${m} PROPERTY TAMBLE_DEPS)
    list(APPEND todo ${deps})
  endwhile()
  get_property(all GLOBAL PROPERTY TAMBLE_MODULES)
  set(ordered)
  foreach(m IN LISTS all)
    if(m IN_LIST seen)
      list(APPEND ordered ${m})
    endif()
  endforeach()
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# tamble_test_main(TARGET <modules>...): a GoogleTest main for TARGET that registers the types of
# the given modules and of all they stand on, in layer order, before any test runs.
function(tamble_test_main target)
  tamble_closure(mods ${ARGN})
  set(includes "")
  set(calls "")
  if(tamble_registration IN_LIST ARGN)
    # Every module and the program's own types, as the program registers them.
    set(includes "namespace program { void registerTypes(); }\n")
    set(calls "  program::registerTypes();\n")
    set(mods "")
  endif()
  foreach(m IN LISTS mods)
    get_property(header TARGET ${m} PROPERTY TAMBLE_REGISTER)
    if(header)
      # Declared here rather than included: a module linked only privately hides its headers.
      string(APPEND includes "namespace ${m} { void registerTypes(); }\n")
      string(APPEND calls "  ${m}::registerTypes();\n")
    endif()
  endforeach()
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${target}_main.cpp)
  file(GENERATE OUTPUT ${main} CONTENT "// Generated by tamble_test_main (cmake/Module.cmake).
#include <gmock/gmock.h>

${includes}
int main(int argc, char** argv) {
${calls}  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
")
  target_sources(${target} PRIVATE ${main})
endfunction()

# tamble_tests(NAME DIRS <folders>... DEPS <modules>... [LIBS <targets>...] [ENV <VAR=value>]):
# one GoogleTest executable of every .cpp below DIRS; DEPS are the modules the tests include; the
# variable ENV names is set for its tests whatever the machine's environment says.
function(tamble_tests name)
  cmake_parse_arguments(T "" "ENV" "DIRS;DEPS;LIBS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TAMBLE_TEST_SOURCES ${srcs})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  if(TAMBLE_TEST_GROUPS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAMBLE_TEST_GROUPS_BATCH})
  endif()
  target_link_libraries(${name} PRIVATE tamble_warnings tests_support ${T_DEPS} GTest::gtest GTest::gmock ${T_LIBS})
  tamble_test_main(${name} ${T_DEPS} engine_core backends_headless)
  target_compile_definitions(${name} PRIVATE TAMBLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(props ENVIRONMENT "TAMBLE_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  if(T_ENV)
    # A separate property: a list of variables does not survive the discovery script whole.
    string(FIND "${T_ENV}" "=" at)
    string(SUBSTRING "${T_ENV}" 0 ${at} var)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${T_ENV}" ${at} -1 value)
    list(APPEND props ENVIRONMENT_MODIFICATION "${var}=set:${value}")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()
