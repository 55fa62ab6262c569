# Fails when EXECUTABLE lists one of LIBRARIES as a needed library (READELF reads its dynamic
# section), naming the library.
execute_process(COMMAND ${READELF} -d ${EXECUTABLE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} -d ${EXECUTABLE} failed")
endif()
foreach(library IN LISTS LIBRARIES)
  string(FIND "${dynamic}" "[${library}]" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${EXECUTABLE} needs ${library} at start: a function of it is called "
                        "that platform/app/SdlOnDemand.cpp does not define")
  endif()
endforeach()
