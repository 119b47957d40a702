# The suite runs as root, where a test that wrote to /dev/null as if it were a
# file could replace the device by a regular file. Run as the suite's first
# test (STEP=record) it notes the device's kind and number; as its last
# (STEP=check) it fails unless /dev/null is still that character device.
#   cmake -DSTEP=record|check -DRECORD=FILE -P DevNullCheck.cmake
execute_process(COMMAND stat -c "%F %t:%T" /dev/null OUTPUT_VARIABLE now
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot stat /dev/null")
endif()
if(STEP STREQUAL "record")
  file(WRITE "${RECORD}" "${now}")
  message(STATUS "/dev/null: ${now}")
  return()
endif()
file(READ "${RECORD}" before)
if(NOT now MATCHES "^character special file " OR NOT now STREQUAL before)
  message(FATAL_ERROR "/dev/null changed during the tests: it was '${before}', it is '${now}'")
endif()
message(STATUS "/dev/null is still '${now}'")
