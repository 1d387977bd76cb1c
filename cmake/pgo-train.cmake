# Training run of the profile-guided build (see optimise.cmake), run as a
# script: builds the instrumented engine in TRAIN_DIR, lets it write fresh
# counts to PROFILE_DIR and touches PROFILE_DIR/trained.stamp.
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${TRAIN_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "profile training failed: ${ARGN}\n${out}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${TRAIN_DIR})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${TRAIN_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_CXX_FLAGS=${CXX_FLAGS} -DZAZA_LTO=${LTO} -DZAZA_NATIVE=${NATIVE}
    -DZAZA_PGO=ON -DZAZA_PGO_PHASE=generate -DZAZA_PROFILE_DIR=${PROFILE_DIR} -DBUILD_TESTING=OFF)
# The outer build's make flags (its job server) do not reach this build.
run(${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL ${CMAKE_COMMAND} --build ${TRAIN_DIR}
    --target zazadiziv --parallel ${JOBS})
# Counts add up over runs: start from none.
file(REMOVE_RECURSE ${PROFILE_DIR})
file(MAKE_DIRECTORY ${PROFILE_DIR})
# bench trains the search; a perft trains the perft tool's own loop.
run(${TRAIN_DIR}/zazadiziv bench)
run(${TRAIN_DIR}/zazadiziv perft startpos 5)
file(TOUCH ${PROFILE_DIR}/trained.stamp)
