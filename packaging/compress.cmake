# SPDX-License-Identifier: GPL-3.0-or-later
# Compresses a file as Debian compresses documentation: gzip -9n, without the file's name and
# time, so that the same source makes the same bytes. With MAN set (the man program), INPUT is
# a manual page, first checked as lintian checks one: any warning of man's formatter fails.
#   cmake -DINPUT=FILE -DOUTPUT=FILE.gz -DGZIP=gzip [-DMAN=man] -P compress.cmake
if(MAN)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
            ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${INPUT}
    OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "The manual page ${INPUT} does not format cleanly (man exit status ${result}):\n${warnings}")
  endif()
endif()
execute_process(COMMAND ${GZIP} -9n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
