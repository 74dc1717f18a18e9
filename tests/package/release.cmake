# SPDX-License-Identifier: MIT
# The Release tree the package test makes its package from: configured (again, so that it
# follows the source and the settings given) and built.
#
#   cmake -DSOURCE=DIR -DBINARY=DIR -DGENERATOR=NAME -DMAKE_PROGRAM=PATH -DC_COMPILER=PATH
#         -DCXX_COMPILER=PATH -DMAINTAINER=TEXT -DHOMEPAGE=URL -DJOBS=N -P release.cmake
#
# What users get: optimised, hardened, without the sanitizers, the tests or warnings as errors
# (the ci tree's compiler warnings are its own check).
foreach(var SOURCE BINARY GENERATOR C_COMPILER CXX_COMPILER MAINTAINER JOBS)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "release.cmake: -D${var}= is needed")
  endif()
endforeach()
set(make_program "")
if(MAKE_PROGRAM)
  set(make_program -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} ${make_program}
          -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
          -DCMAKE_BUILD_TYPE=Release -DORUVEL_TESTS=OFF -DORUVEL_HARDENING=ON
          -DORUVEL_SANITIZE=OFF -DORUVEL_WERROR=OFF
          -DORUVEL_MAINTAINER=${MAINTAINER} -DORUVEL_HOMEPAGE=${HOMEPAGE}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --parallel ${JOBS}
                COMMAND_ERROR_IS_FATAL ANY)
