# The fuzz targets in the main build, included by ../CMakeLists.txt; this
# folder's own CMakeLists.txt is the clang project of the targets themselves.
# They need clang's libFuzzer; CI runs each briefly, and scripts/fuzz-all.sh
# runs them as long as wanted (see README.md).
option(KESTRUNE_FUZZ "Build and briefly run the libFuzzer targets of the decoders" ON)
find_program(FUZZ_CLANGXX NAMES clang++)
if(KESTRUNE_FUZZ AND FUZZ_CLANGXX)
  include(ExternalProject)
  set(fuzz_source ${CMAKE_SOURCE_DIR}/tests/fuzz)
  set(fuzz_dir ${CMAKE_BINARY_DIR}/tests/fuzz)
  file(MAKE_DIRECTORY ${fuzz_dir}/quellmark)
  # The seeds are cut out of the sample files at build time, by the engine
  # itself, and out of a small Firebird 5 file made then (a second or two)
  # where Firebird 5 is installed; the whole-file target starts from two
  # small files as they are.
  add_executable(fuzz_seed_cutter ${fuzz_source}/seed_cutter.cpp)
  target_include_directories(fuzz_seed_cutter PRIVATE ${fuzz_source})
  target_link_libraries(fuzz_seed_cutter PRIVATE vorl_engine)
  set(fuzz_firebird5_file)
  set(fuzz_firebird5_folder)
  if(EXISTS "${KESTRUNE_FIREBIRD5_BIN}/isql5")
    set(fuzz_firebird5_file COMMAND ${fuzz_source}/make_firebird5_file.sh ${KESTRUNE_FIREBIRD5_ROOT}
                            ${fuzz_dir}/firebird5)
    set(fuzz_firebird5_folder ${fuzz_dir}/firebird5)
  else()
    message(STATUS "The fuzz seeds are cut without a Firebird 5 file: Firebird 5 is not installed")
  endif()
  add_custom_command(OUTPUT ${fuzz_dir}/seeds.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${fuzz_dir}/seeds
    ${fuzz_firebird5_file}
    COMMAND ${CMAKE_COMMAND} -E env QUELLMARKTMP=${fuzz_dir}/quellmark
            $<TARGET_FILE:fuzz_seed_cutter> ${KESTRUNE_CORPUS_DIR} ${fuzz_firebird5_folder} ${fuzz_dir}/seeds
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_dir}/seeds/database
    COMMAND ${CMAKE_COMMAND} -E copy ${KESTRUNE_CORPUS_DIR}/fb25_test_ods11_2.fdb
            ${KESTRUNE_CORPUS_DIR}/fb20_test_ods11_0.fdb ${fuzz_dir}/seeds/database
    COMMAND ${CMAKE_COMMAND} -E touch ${fuzz_dir}/seeds.stamp
    DEPENDS fuzz_seed_cutter ${fuzz_source}/make_firebird5_file.sh
    COMMENT "Cutting the fuzz seeds out of the sample files")
  add_custom_target(fuzz_seeds ALL DEPENDS ${fuzz_dir}/seeds.stamp)
  ExternalProject_Add(fuzz_build
    SOURCE_DIR ${fuzz_source}
    BINARY_DIR ${fuzz_dir}/bin
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${FUZZ_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DKESTRUNE_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  # Each run starts from the seeds alone, so the build tree does not fill up.
  foreach(target page record format blob version catalogue literal blr database delta carve)
    add_test(NAME fuzz_${target}_short
      COMMAND sh -c "rm -rf run-${target} && ${CMAKE_SOURCE_DIR}/scripts/fuzz-all.sh bin seeds run-${target} 12 ${target}"
      WORKING_DIRECTORY ${fuzz_dir})
    set_tests_properties(fuzz_${target}_short PROPERTIES
      ENVIRONMENT "QUELLMARKTMP=${fuzz_dir}/quellmark" LABELS fuzz)
  endforeach()
endif()
