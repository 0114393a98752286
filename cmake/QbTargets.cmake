# Helpers that build libraries and tests from folder contents, so that adding a
# source file never needs a build-file edit.

# qb_use_pch(TARGET SET): TARGET compiles with the precompiled header cmake/pch/SET.h. The
# first target of a set builds it; the others reuse that one, since every target here has
# the same compile flags. A set: platform (platform libraries), game (the game library and
# everything that links it), tests (the test programs).
function(qb_use_pch target set)
  if(NOT QB_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_property(owner GLOBAL PROPERTY QB_PCH_OWNER_${set})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${set}.h)
    set_property(GLOBAL PROPERTY QB_PCH_OWNER_${set} ${target})
  endif()
endfunction()

# qb_library(NAME FOLDER DEPS...): a library of FOLDER's sources (tests excluded), static
# unless QB_SHARED_LIBS.
# A folder with no sources yet gives an interface library, so dependents still link.
function(qb_library name folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(srcs)
    add_library(${name} ${QB_LIBRARY_KIND} ${srcs})
    # No <name>_EXPORTS mark on shared ones: it would keep them off the shared precompiled header.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_link_libraries(${name} PUBLIC qb_deps ${ARGN})
    qb_use_pch(${name} platform)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qb_deps ${ARGN})
  endif()
endfunction()

# qb_game_library(NAME DEPS...): every source under src/ outside src/platform.
function(qb_game_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/src/platform/")
  if(srcs)
    add_library(${name} ${QB_LIBRARY_KIND} ${srcs})
    # No <name>_EXPORTS mark on shared ones: it would keep them off the shared precompiled header.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_link_libraries(${name} PUBLIC qb_deps ${ARGN})
    qb_use_pch(${name} game)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qb_deps ${ARGN})
  endif()
endfunction()

# qb_tests(ROOT): one executable per folder under ROOT holding *_test.cpp files,
# named test_<folder path with _>, registered with ctest.
function(qb_tests root)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${root}/*_test.cpp)
  set(dirs "")
  foreach(t ${tests})
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    string(REGEX REPLACE "^src/" "" rel ${rel})
    string(REPLACE "/" "_" exe ${rel})
    set(exe test_${exe})
    file(GLOB dtests CONFIGURE_DEPENDS ${d}/*_test.cpp)
    add_executable(${exe} ${dtests})
    target_link_libraries(${exe} PRIVATE test_support game GTest::gtest_main GTest::gmock)
    qb_use_pch(${exe} tests)
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QB_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" LABELS ${exe})
  endforeach()
endfunction()
