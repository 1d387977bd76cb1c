# The fast build.  A Release build (and only a Release build without the
# sanitizers) is compiled with -O3 and link-time optimisation, and with GCC it
# is also optimised with a profile: an instrumented copy of the engine is built
# in <build>/pgo-train, runs `zazadiziv bench` (and a perft) as its training
# run, and the engine here is then compiled with the counts it wrote.  All of
# this happens inside the ordinary `cmake --build`; an edited source retrains
# before it is compiled again.  Debug, RelWithDebInfo and sanitizer builds stay
# plain, and each step can be switched off.
option(ZAZA_LTO "Release: link-time optimisation" ON)
option(ZAZA_PGO "Release: profile-guided optimisation (GCC)" ON)
option(ZAZA_NATIVE "Release: tune for this machine's CPU (-march=native); the binary may not run on another x86-64" OFF)
# Internal: set by the training build to make the instrumented copy.
set(ZAZA_PGO_PHASE "" CACHE INTERNAL "")
set(ZAZA_PROFILE_DIR "" CACHE INTERNAL "")

set(zaza_fast OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZAZA_SANITIZE)
  set(zaza_fast ON)
endif()

# GCC 12 at -O3 reports a false overlap in std::string's operator+ (GCC bug
# 105329) as -Wrestrict, and when it inlines the same string code across the
# tests at link time, a false -Wstringop-overflow.
if(zaza_fast AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
  add_link_options(-Wno-restrict -Wno-stringop-overflow)
endif()

if(zaza_fast AND ZAZA_NATIVE)
  add_compile_options(-march=native)
endif()

if(zaza_fast AND ZAZA_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT zaza_lto_supported OUTPUT zaza_lto_error LANGUAGES CXX)
  if(zaza_lto_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "ZAZA_LTO: link-time optimisation is not available: ${zaza_lto_error}")
  endif()
endif()

set(zaza_profile_options "")
if(zaza_fast AND ZAZA_PGO AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "ZAZA_PGO: profile-guided optimisation is set up for GCC only; building without it")
elseif(zaza_fast AND ZAZA_PGO AND ZAZA_PGO_PHASE STREQUAL "generate")
  # The counts of an object are written to ZAZA_PROFILE_DIR under its path
  # relative to the build directory (-fprofile-prefix-path), which is the same
  # path as in the build that reads them.
  set(zaza_profile_options -fprofile-generate=${ZAZA_PROFILE_DIR} -fprofile-prefix-path=${CMAKE_BINARY_DIR})
elseif(zaza_fast AND ZAZA_PGO)
  set(zaza_train_dir ${CMAKE_BINARY_DIR}/pgo-train)
  set(zaza_profile_dir ${CMAKE_BINARY_DIR}/pgo-profile)
  file(GLOB_RECURSE zaza_all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
  cmake_host_system_information(RESULT zaza_cores QUERY NUMBER_OF_LOGICAL_CORES)
  add_custom_command(
    OUTPUT ${zaza_profile_dir}/trained.stamp
    COMMAND
      ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DTRAIN_DIR=${zaza_train_dir}
      -DPROFILE_DIR=${zaza_profile_dir} -DGENERATOR=${CMAKE_GENERATOR} -DCOMPILER=${CMAKE_CXX_COMPILER}
      -DCXX_FLAGS=${CMAKE_CXX_FLAGS} -DLTO=${ZAZA_LTO} -DNATIVE=${ZAZA_NATIVE} -DJOBS=${zaza_cores} -P
      ${CMAKE_CURRENT_SOURCE_DIR}/cmake/pgo-train.cmake
    DEPENDS ${zaza_all_sources} ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/optimise.cmake ${CMAKE_CURRENT_SOURCE_DIR}/cmake/pgo-train.cmake
    COMMENT "Profile-guided optimisation: building the instrumented engine and training it with bench"
    VERBATIM)
  add_custom_target(zaza_profile DEPENDS ${zaza_profile_dir}/trained.stamp)
  # Code that the training never reached is compiled as without a profile
  # (-fprofile-partial-training) rather than for size: games reach endings,
  # books and tables that bench does not.
  set(zaza_profile_options -fprofile-use=${zaza_profile_dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                           -fprofile-partial-training -Wno-missing-profile)
endif()

# Applies the profile options to one of the engine's targets (the libraries
# and the program; the tests are compiled without a profile).
function(zaza_optimise target)
  if(zaza_profile_options)
    target_compile_options(${target} PRIVATE ${zaza_profile_options})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${zaza_profile_options})
    endif()
  endif()
  if(TARGET zaza_profile)
    add_dependencies(${target} zaza_profile)
  endif()
endfunction()
