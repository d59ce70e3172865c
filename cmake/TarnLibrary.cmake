# The test programs, their helper programs and the fuzz targets are linked with lld where the
# system has it: the ~200 links of the static libraries with their debug information take about
# half the CPU time of the default linker, and under half its wall time. lld takes a symbol from
# an archive met earlier on the command line, which the default linker refuses; --warn-backrefs
# names each such use, so a library that reaches a library above it is still told. The program
# itself and the benchmarks keep the default linker. -DTARN_LLD=OFF links the tests that way too.
include(CheckLinkerFlag)
option(TARN_LLD "Link the tests and fuzz targets with lld when it is installed" ON)
set(TARN_LINK_TESTES "")
if(TARN_LLD)
  check_linker_flag(CXX "-fuse-ld=lld" TARN_TEM_LLD)
  if(TARN_TEM_LLD)
    set(TARN_LINK_TESTES -fuse-ld=lld -Wl,--warn-backrefs)
  endif()
endif()

# The libraries are compiled a dozen files to a unit (CMake's unity build): their files share the
# same heavy headers (the standard library, GTK, OpenGL), which one unit parses once instead of a
# dozen times. A file whose own flags differ (COMPILE_OPTIONS on the source) is left out by CMake
# itself. In a unit, what a source keeps to itself (a static or anonymous-namespace helper, a
# macro) reaches the sources after it, and a helper of another file with the same name becomes an
# overload that a call may take without any error: scripts/nomes-locais lists such names, and
# each library runs it on its sources before they compile, so a new clash fails the build.
# The AddressSanitizer build (with clang, the fuzz targets') is a unity build too: a unit
# includes its sources by their paths, so its line tables, and with them a finding's stack and
# the fuzz run's coverage of a file, still name each source and its lines. The ThreadSanitizer
# build compiles one file at a time. -DTARN_UNITY=OFF compiles every build that way.
if(TSAN)
  set(TARN_UNITY OFF)
else()
  option(TARN_UNITY "Compile the libraries as unity builds" ON)
endif()
# A version manager's shim (pyenv's, asdf's) is a shell script that starts several programs
# before Python, on every start: about 2 s of CPU here, against 0.1 s for Python itself, and the
# build runs Python for every library and test group, the tests for their checks of the tree.
# The interpreter the shim chooses is asked once for its own path, and that path is what runs.
# -DPython3_EXECUTABLE=... still chooses another.
if(NOT DEFINED Python3_EXECUTABLE)
  find_program(_tarn_python3 NAMES python3 NO_CACHE)
  if(_tarn_python3)
    execute_process(COMMAND ${_tarn_python3} -c "import sys; print(sys.executable)"
                    OUTPUT_VARIABLE _tarn_python3_real OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _r ERROR_QUIET)
    if(_r EQUAL 0 AND IS_ABSOLUTE "${_tarn_python3_real}" AND EXISTS "${_tarn_python3_real}")
      set(Python3_EXECUTABLE "${_tarn_python3_real}" CACHE FILEPATH
          "The Python interpreter itself (a version manager's shim resolved once)")
    endif()
  endif()
endif()
if(TARN_UNITY)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(TARN_CTAGS NAMES ctags-universal universal-ctags ctags)
  if(TARN_CTAGS)
    execute_process(COMMAND ${TARN_CTAGS} --version OUTPUT_VARIABLE _versao ERROR_QUIET)
    if(NOT _versao MATCHES "Universal Ctags")
      unset(TARN_CTAGS CACHE)
    endif()
  endif()
  if(NOT TARN_CTAGS)
    message(FATAL_ERROR "The unity build checks the libraries' file-local names with Universal "
                        "Ctags (scripts/setup installs it); or configure with -DTARN_UNITY=OFF")
  endif()
endif()

# The check of one library's sources that go into its units (those CMake leaves out, by their
# own flags or SKIP_UNITY_BUILD_INCLUSION, compile alone), run when the folder's list is complete.
function(_tarn_confere_nomes name)
  get_target_property(_srcs ${name} SOURCES)
  get_target_property(_dir ${name} SOURCE_DIR)
  set(_juntas "")
  foreach(_s IN LISTS _srcs)
    if(NOT IS_ABSOLUTE "${_s}")
      set(_s "${_dir}/${_s}")
    endif()
    set(_sozinha FALSE)
    foreach(_p COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(_v "${_s}" ${_p})
      if(_v)
        set(_sozinha TRUE)
      endif()
    endforeach()
    if(NOT _sozinha)
      list(APPEND _juntas "${_s}")
    endif()
  endforeach()
  set(_carimbo ${CMAKE_CURRENT_BINARY_DIR}/${name}.nomes-locais)
  add_custom_command(OUTPUT ${_carimbo}
                     COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/nomes-locais
                             --ctags ${TARN_CTAGS} --carimbo ${_carimbo} ${name} ${_juntas}
                     DEPENDS ${PROJECT_SOURCE_DIR}/scripts/nomes-locais ${_juntas}
                     COMMENT "Checking the file-local names of ${name}'s units" VERBATIM)
  add_custom_target(${name}_nomes_locais DEPENDS ${_carimbo})
  add_dependencies(${name} ${name}_nomes_locais)
endfunction()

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
    if(TARN_UNITY)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
      # A deferred call's arguments are read when it runs: the name goes in as it is now.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL _tarn_confere_nomes [[${name}]])")
    endif()
    set(TARN_LIB_SCOPE PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    set(TARN_LIB_SCOPE INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# The cores of a test run. scripts/test hands ctest two resources of one slot per core, `cpu` and
# `espera`, and lets it start twice as many tests as there are cores. A test that computes takes
# a `cpu` slot, so that no more of them run at once than there are cores; a test of a program
# that mostly waits takes an `espera` slot instead, and runs beside them. Each kind has slots of
# its own: the long waiting tests, started first for their COST, cannot hold every place while
# the cores idle, nor the computing tests stop the waiting ones. Without a resource file (a plain
# `ctest -j<n>`) ctest ignores both and runs any <n> tests at once.
#
# A program waits (ESPERA) when its tests, timed on two busy cores (scripts/with-xvfb,
# TARN_TEST_TEMPOS), used a core for under about 45 % of their shortest wall time: the real
# program under openbox on its own clocks (a copy every few seconds, the promised wait before a
# kill; 22-44 %), a server that never answers (11 %). The set writer's tests (86 %), the systematic
# suite (its parts side by side, over 100 %), the windows and the image comparisons (55-66 %, with
# the X server's own work not counted) compute.
set(TARN_NUCLEO RESOURCE_GROUPS cpu:1)
set(TARN_ESPERA RESOURCE_GROUPS espera:1)

# tarn_test(<name> SOURCES... LIBS... [LABELS...])
# A GoogleTest program; its tests are listed when ctest runs. Each test process (the listing
# included) runs on an X server of its own, so GUI tests running side by side never meet.
# LABELS go to each of its tests (`threads`: the programs whose code runs on several threads,
# which the ThreadSanitizer build runs, `ctest -L threads`).
#
# LADO_A_LADO: the program's tests share no fixture (each has its own folders), so they may run
# side by side like those of different programs.
#
# CUSTO <n>: ctest starts tests of higher cost first (a fresh build has no timings of its own).
# Given to the programs whose tests, one after another or alone, take minutes: started last
# they would run on while the rest of the suite has ended.
#
# ESPERA: the program's tests mostly wait: they take a slot beside the cores (TARN_ESPERA above).
#
# With TARN_GRUPOS (the default where the libraries are unity builds) the programs of a folder
# are built in groups (_tarn_test_grupos, below): the target <name> stays, for building the
# program alone, but outside `all`, and ctest runs its tests from its group's binary, each test
# with the properties above as given to <name>.
set(_TARN_TEST_OPCOES LADO_A_LADO ESPERA)
set(_TARN_TEST_VALOR CUSTO)
set(_TARN_TEST_LISTAS SOURCES LIBS LABELS)
if(TARN_UNITY)
  option(TARN_GRUPOS "Build the test programs of a folder in groups, each compiled as one unit" ON)
else()
  set(TARN_GRUPOS OFF)
endif()
set(TARN_GRUPO_TAMANHO 8 CACHE STRING "Test files in a group's unit at most")

function(tarn_test name)
  cmake_parse_arguments(TT "${_TARN_TEST_OPCOES}" "${_TARN_TEST_VALOR}" "${_TARN_TEST_LISTAS}" ${ARGN})
  add_executable(${name} ${TT_SOURCES})
  target_link_libraries(${name} PRIVATE ${TT_LIBS} principal_dos_testes GTest::gmock)
  target_link_options(${name} PRIVATE ${TARN_LINK_TESTES})
  target_compile_definitions(${name} PRIVATE TARN_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-xvfb)
  if(NOT TARN_GRUPOS)
    _tarn_test_descobre(${name} ${name} "" ${ARGN})
    return()
  endif()
  # What the folder adds to the program after this call (definitions, include folders,
  # dependencies) is read when the folder's list is complete.
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  set_property(DIRECTORY APPEND PROPERTY TARN_TESTES ${name})
  set_property(DIRECTORY PROPERTY TARN_TESTE_${name} "${ARGN}")
  get_property(_adiado DIRECTORY PROPERTY TARN_TESTES_ADIADOS)
  if(NOT _adiado)
    set_property(DIRECTORY PROPERTY TARN_TESTES_ADIADOS TRUE)
    cmake_language(DEFER CALL _tarn_test_grupos)
  endif()
endfunction()

# The ctest tests of program <name> (its tarn_test options in ARGN), run from binary <alvo>;
# <filtro>, when given, chooses the program's tests among the binary's.
function(_tarn_test_descobre name alvo filtro)
  cmake_parse_arguments(TT "${_TARN_TEST_OPCOES}" "${_TARN_TEST_VALOR}" "${_TARN_TEST_LISTAS}" ${ARGN})
  # In the sanitizer build the leak check leaves aside what system libraries keep to the end of
  # the process (cmake/lsan.supp).
  set(_env "")
  if(ASAN)
    set(_env ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  endif()
  # In the ThreadSanitizer build a race fails the test program (its exit status); only what
  # uninstrumented system libraries do is left aside (cmake/tsan.supp).
  if(TSAN)
    set(_env ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp:second_deadlock_stack=1")
  endif()
  if(TT_LABELS)
    list(APPEND _env LABELS "${TT_LABELS}")
  endif()
  # The tests of one program share its fixtures (folders, generated files, suite set-ups): they
  # run one after another, while different programs run side by side. The timeout only ends a
  # test that hangs: the longest take minutes on a busy machine (a numpy reference, a whole
  # program driven from outside).
  # Under ThreadSanitizer every program runs several times slower (the real program started by a
  # test too), so a hang is told later there.
  set(_limite 600)
  if(TSAN)
    set(_limite 1800)
  endif()
  set(_trava RESOURCE_LOCK ${name})
  if(TT_LADO_A_LADO)
    set(_trava "")
  endif()
  if(TT_CUSTO)
    list(APPEND _trava COST ${TT_CUSTO})
  endif()
  if(TT_ESPERA)
    list(APPEND _trava ${TARN_ESPERA})
  else()
    list(APPEND _trava ${TARN_NUCLEO})
  endif()
  set(_filtro "")
  if(filtro)
    set(_filtro TEST_FILTER "${filtro}")
  endif()
  gtest_discover_tests(${alvo} ${_filtro} TEST_LIST ${name}_TESTES
                       DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${_limite} ${_trava} ${_env})
endfunction()

# The groups of one folder's test programs, made when its list is complete.
# scripts/grupos-de-testes packs the programs into groups of at most TARN_GRUPO_TAMANHO files
# (about 8: a unit of 8 test files compiles in about a quarter of the CPU time of the 8 apart,
# and the groups are still many enough for every core), and leaves alone each program that
# cannot share a binary or a unit, saying why. A group is compiled as one unit (CMake's unity
# build), after scripts/nomes-locais has checked its files as for the libraries; it links what
# its programs link. Each program's tests are chosen in it by the program's suites, and keep the
# program's properties (its lock first: its tests share folders and fixtures). A test file whose
# suites or names change is read again at the next build (it re-runs CMake). The ctest test
# `grupos_de_testes` checks that the programs' filters choose every test of every group once.
function(_tarn_test_grupos)
  get_property(_programas DIRECTORY PROPERTY TARN_TESTES)
  get_filename_component(_pasta ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(_json "[]")
  set(_i 0)
  foreach(_p IN LISTS _programas)
    get_target_property(_srcs ${_p} SOURCES)
    set(_abs "")
    foreach(_s IN LISTS _srcs)
      get_filename_component(_s "${_s}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND _abs "\"${_s}\"")
    endforeach()
    get_target_property(_inc ${_p} INCLUDE_DIRECTORIES)
    set(_pastas "")
    foreach(_d IN LISTS _inc)
      if(_d)
        list(APPEND _pastas "\"${_d}\"")
      endif()
    endforeach()
    set(_chave "")
    foreach(_prop COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES LINK_OPTIONS)
      get_target_property(_v ${_p} ${_prop})
      string(APPEND _chave "${_prop}=${_v} ")
    endforeach()
    string(REPLACE ";" "," _fontes_json "${_abs}")
    string(REPLACE ";" "," _pastas_json "${_pastas}")
    string(JSON _entrada SET "{}" "nome" "\"${_p}\"")
    string(JSON _entrada SET "${_entrada}" "fontes" "[${_fontes_json}]")
    string(JSON _entrada SET "${_entrada}" "pastas" "[${_pastas_json}]")
    string(SHA1 _chave "${_chave}")
    string(JSON _entrada SET "${_entrada}" "chave" "\"${_chave}\"")
    string(JSON _json SET "${_json}" ${_i} "${_entrada}")
    math(EXPR _i "${_i} + 1")
  endforeach()
  set(_entrada ${CMAKE_CURRENT_BINARY_DIR}/grupos-de-testes.json)
  set(_saida ${CMAKE_CURRENT_BINARY_DIR}/grupos-de-testes.cmake)
  file(WRITE ${_entrada} "${_json}\n")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/grupos-de-testes
                          --ctags ${TARN_CTAGS} --tamanho ${TARN_GRUPO_TAMANHO} ${_entrada} ${_saida}
                  RESULT_VARIABLE _r)
  if(NOT _r EQUAL 0)
    message(FATAL_ERROR "scripts/grupos-de-testes failed on ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  include(${_saida})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/scripts/grupos-de-testes ${PROJECT_SOURCE_DIR}/scripts/nomes-locais
               ${TARN_LIDOS})

  foreach(_p IN LISTS TARN_SOZINHOS)
    get_property(_args DIRECTORY PROPERTY TARN_TESTE_${_p})
    set_target_properties(${_p} PROPERTIES EXCLUDE_FROM_ALL FALSE)
    _tarn_test_descobre(${_p} ${_p} "" ${_args})
    set_property(GLOBAL APPEND PROPERTY TARN_TESTES_SOZINHOS "${_pasta}/${_p}: ${TARN_SOZINHO_${_p}_MOTIVO}")
  endforeach()

  set(_verificacao "")
  foreach(_g IN LISTS TARN_GRUPOS_DA_PASTA)
    set(_alvo testes_${_pasta}_${_g})
    set(_fontes ${TARN_GRUPO_${_g}_FONTES})
    add_executable(${_alvo} ${_fontes})
    set(_libs "")
    set(_incs "")
    set(_deps "")
    foreach(_p IN LISTS TARN_GRUPO_${_g}_PROGRAMAS)
      get_target_property(_v ${_p} LINK_LIBRARIES)
      list(APPEND _libs ${_v})
      get_target_property(_v ${_p} INCLUDE_DIRECTORIES)
      if(_v)
        list(APPEND _incs ${_v})
      endif()
      get_target_property(_v ${_p} MANUALLY_ADDED_DEPENDENCIES)
      if(_v)
        list(APPEND _deps ${_v})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES _libs)
    list(REMOVE_DUPLICATES _incs)
    # The programs of a group have the same definitions, options and link options.
    list(GET TARN_GRUPO_${_g}_PROGRAMAS 0 _primeiro)
    foreach(_prop COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES LINK_OPTIONS)
      get_target_property(_v ${_primeiro} ${_prop})
      if(_v)
        set_property(TARGET ${_alvo} PROPERTY ${_prop} "${_v}")
      endif()
    endforeach()
    set_property(TARGET ${_alvo} PROPERTY LINK_LIBRARIES "${_libs}")
    set_property(TARGET ${_alvo} PROPERTY INCLUDE_DIRECTORIES "${_incs}")
    if(_deps)
      list(REMOVE_DUPLICATES _deps)
      add_dependencies(${_alvo} ${_deps})
    endif()
    set_target_properties(${_alvo} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0
                          CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-xvfb)
    # A test file's fixtures in an anonymous namespace are that file's own; GCC, seeing the file
    # included into the unit, takes it for a header and warns about every test built on one.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${_alvo} PRIVATE -Wno-subobject-linkage)
    endif()
    set(_ultima "")
    if(TARN_GRUPO_${_g}_ULTIMA)
      set(_ultima --ultima)
    endif()
    set(_carimbo ${CMAKE_CURRENT_BINARY_DIR}/${_alvo}.nomes-locais)
    add_custom_command(OUTPUT ${_carimbo}
                       COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/nomes-locais
                               --ctags ${TARN_CTAGS} --carimbo ${_carimbo} ${_ultima} ${_alvo} ${_fontes}
                       DEPENDS ${PROJECT_SOURCE_DIR}/scripts/nomes-locais ${_fontes}
                       COMMENT "Checking the file-local names of ${_alvo}'s unit" VERBATIM)
    add_custom_target(${_alvo}_nomes_locais DEPENDS ${_carimbo})
    add_dependencies(${_alvo} ${_alvo}_nomes_locais)
    foreach(_p IN LISTS TARN_GRUPO_${_g}_PROGRAMAS)
      get_property(_args DIRECTORY PROPERTY TARN_TESTE_${_p})
      _tarn_test_descobre(${_p} ${_alvo} "${TARN_FILTRO_${_p}}" ${_args})
      string(APPEND _verificacao "$<TARGET_FILE:${_alvo}>\t${_p}\t${TARN_FILTRO_${_p}}\n")
    endforeach()
  endforeach()
  if(TARN_GRUPOS)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/grupos-de-testes/${_pasta}.tsv CONTENT "${_verificacao}")
    set_property(GLOBAL APPEND PROPERTY TARN_GRUPOS_VERIFICACAO ${CMAKE_BINARY_DIR}/grupos-de-testes/${_pasta}.tsv)
  endif()
endfunction()

# tarn_fuzz(<name> SOURCE <file> LIBS... [SEEDS <folder>] [COVERAGE <source file>...]
#           [FUNCTIONS <function>...])
# A libFuzzer target (only with clang and ASAN=ON); ctest runs it briefly from a fixed seed.
# With SEEDS the run starts from that corpus (new inputs go to a corpus in the build folder);
# with COVERAGE it also reports the edges it reached in those source files and functions, into
# <build>/cobertura/<name>.txt (tests/fuzz/cobertura.sh).
function(tarn_fuzz name)
  cmake_parse_arguments(TF "" "SOURCE;SECONDS;SEEDS" "LIBS;COVERAGE;FUNCTIONS" ${ARGN})
  if(NOT TARN_FUZZ)
    return()
  endif()
  if(NOT TF_SECONDS)
    set(TF_SECONDS 8)
  endif()
  add_executable(${name} ${TF_SOURCE})
  target_link_libraries(${name} PRIVATE ${TF_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${TARN_LINK_TESTES})
  if(TF_SEEDS OR TF_COVERAGE)
    if(NOT TF_SEEDS)
      set(TF_SEEDS ${CMAKE_CURRENT_BINARY_DIR}/sem-sementes)
      file(MAKE_DIRECTORY ${TF_SEEDS})
    endif()
    set(_functions)
    if(TF_FUNCTIONS)
      set(_functions -- ${TF_FUNCTIONS})
    endif()
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/fuzz/cobertura.sh $<TARGET_FILE:${name}> ${TF_SECONDS} ${TF_SEEDS}
                     ${CMAKE_BINARY_DIR}/cobertura/${name} ${CMAKE_BINARY_DIR}/cobertura/${name}.txt
                     ${TF_COVERAGE} ${_functions})
  else()
    # An input that hangs is reported as libFuzzer's timeout, its bytes kept, well before ctest's
    # limit ends the run without them.
    add_test(NAME ${name}
             COMMAND ${name} -max_total_time=${TF_SECONDS} -seed=1 -timeout=60 -rss_limit_mb=2048 -print_final_stats=0)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
