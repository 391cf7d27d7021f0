# cmake -DIN=file -DOUT=file.gz -P Gzip.cmake: compresses IN into OUT without a name or a
# time stamp in the header, so the result depends on the content alone.
execute_process(COMMAND gzip -9nc ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip ${IN} failed")
endif()
