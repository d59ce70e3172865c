# tarn_library(<name> [EXCLUDE <file>...])
# One static library per code folder, made of every .cpp/.c under it (sub-folders included),
# so that adding a class only means adding its files. A folder without sources yet becomes an
# INTERFACE library, so that targets may already link it.
function(tarn_library name)
  cmake_parse_arguments(TL "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(_ex IN LISTS TL_EXCLUDE)
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_ex})
  endforeach()
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    set(TARN_LIB_SCOPE PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    set(TARN_LIB_SCOPE INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# tarn_test(<name> SOURCES... LIBS...)
# A GoogleTest program; its tests are listed when ctest runs. Each test process (the listing
# included) runs on an X server of its own, so GUI tests running side by side never meet.
function(tarn_test name)
  cmake_parse_arguments(TT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${TT_SOURCES})
  target_link_libraries(${name} PRIVATE ${TT_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TARN_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-xvfb)
  # The tests of one program share its fixtures (folders, generated files, suite set-ups): they
  # run one after another, while different programs run side by side.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 RESOURCE_LOCK ${name})
endfunction()

# tarn_fuzz(<name> SOURCE <file> LIBS...)
# A libFuzzer target (only with clang and ASAN=ON); ctest runs it briefly from a fixed seed.
function(tarn_fuzz name)
  cmake_parse_arguments(TF "" "SOURCE;SECONDS" "LIBS" ${ARGN})
  if(NOT TARN_FUZZ)
    return()
  endif()
  if(NOT TF_SECONDS)
    set(TF_SECONDS 8)
  endif()
  add_executable(${name} ${TF_SOURCE})
  target_link_libraries(${name} PRIVATE ${TF_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # A target with seed files (tests/fuzz/seeds/<target>/) starts from them; what it finds goes
  # to a corpus folder in the build, never into the sources.
  set(_corpus)
  set(_sementes ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
  if(IS_DIRECTORY ${_sementes})
    set(_novos ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
    file(MAKE_DIRECTORY ${_novos})
    set(_corpus ${_novos} ${_sementes})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${TF_SECONDS} -seed=1 -rss_limit_mb=2048 -print_final_stats=0 ${_corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
