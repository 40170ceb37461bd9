# Helpers shared by every folder's CMakeLists.txt.

# Warnings for project code only (third-party headers come in as SYSTEM).
add_library(brisk_warnings INTERFACE)
target_compile_options(brisk_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)

# brisk_core_library(name [SHARED] SOURCES ... [DEPS ...])
# A library below the front ends. Such a library must never link Qt; the check
# at the end of configuration enforces it.
function(brisk_core_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE brisk_warnings)
  set_property(GLOBAL APPEND PROPERTY BRISK_CORE_TARGETS ${name})
endfunction()

# brisk_module(name SOURCES ... [DEPS ...])
# A loadable module opened at run time with dlopen (no "lib" prefix: Name.so).
function(brisk_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads brisk_warnings)
  set_property(GLOBAL APPEND PROPERTY BRISK_CORE_TARGETS ${name})
endfunction()

# brisk_test(name SOURCES ... [DEPS ...])
# A GoogleTest program; its tests are discovered when CTest runs them.
function(brisk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main brisk_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BRISK_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
               # No test may ever power the machine off.
               ENVIRONMENT_MODIFICATION "BRISK_POWEROFF=set:dry-run")
endfunction()

# brisk_bench(name SOURCES ... [DEPS ...])
function(brisk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark brisk_warnings)
endfunction()

# Walks the link closure of every core target and stops the configuration
# if Qt appears in it: only app/qt/ and tray/ may use the toolkit.
function(_brisk_collect_links target out_var)
  set(seen ${${out_var}})
  if(target IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${target})
  if(TARGET ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      _brisk_collect_links(${aliased} seen)
    endif()
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(dep IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      _brisk_collect_links("${dep}" seen)
    endforeach()
  endif()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(brisk_check_core_has_no_qt)
  get_property(cores GLOBAL PROPERTY BRISK_CORE_TARGETS)
  foreach(core IN LISTS cores)
    set(closure "")
    _brisk_collect_links(${core} closure)
    foreach(item IN LISTS closure)
      if(item MATCHES "(^|[:/])Qt[0-9]*" OR item MATCHES "libQt")
        message(FATAL_ERROR "Core library ${core} links the toolkit (${item}); "
                            "only app/qt/ and tray/ may use Qt.")
      endif()
    endforeach()
  endforeach()
endfunction()
