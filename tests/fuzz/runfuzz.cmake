# Builds a fuzz target with clang in its own build directory and runs it for a few seconds.
# Any finding (crash, sanitizer report, leaked block, timeout) fails. Without TARGET it is the
# printer description target, over a seed corpus of the fixtures and examples with its
# dictionary; a TARGET given runs with the DICT and SEEDS given, if any.
#   cmake -DSRC=<repo> -DBIN=<build dir> -DSECONDS=<n> [-DTARGET=<name>] -P runfuzz.cmake
if(NOT DEFINED TARGET)
    set(TARGET fuzz_pdd)
    set(DICT ${SRC}/tests/fuzz/pdd.dict)
    set(SEEDS ${SRC}/tests/fixtures ${SRC}/examples)
endif()
find_program(CLANGXX NAMES clang++ clang++-14 REQUIRED)
find_program(CLANG NAMES clang clang-14 REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SRC}/tests/fuzz/clang -B ${BIN}
                        -DCMAKE_TOOLCHAIN_FILE=${SRC}/cmake/i386-linux.cmake
                        -DCMAKE_C_COMPILER=${CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX}
                        -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
    message(FATAL_ERROR "fuzz: configuring with clang failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BIN} --target ${TARGET} -j4 RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "fuzz: building the target failed")
endif()
# New inputs go to a corpus of the build's own; the seeds are only read.
file(REMOVE_RECURSE ${BIN}/corpus)
file(MAKE_DIRECTORY ${BIN}/corpus)
set(seeds)
foreach(d ${SEEDS})
    if(IS_DIRECTORY ${d})
        list(APPEND seeds ${d})
    endif()
endforeach()
set(dict)
if(DICT)
    set(dict -dict=${DICT})
endif()
execute_process(COMMAND ${BIN}/${TARGET} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
                        -max_len=8192 ${dict} -artifact_prefix=${BIN}/
                        ${BIN}/corpus ${seeds}
                WORKING_DIRECTORY ${BIN} RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "fuzz: the target found a fault (see the artifact in ${BIN})")
endif()
