# Read by CTest before it runs the tests: the environment every test needs, unless it is set already.
# Mesa's software renderer draws the pixels the GL tests read back, OpenAL Soft plays through its null
# output on a machine without a sound device, and a fatal end writes its text to standard error in place
# of a message box that no one would close.
foreach(Setting LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null QUENDARVIK_NO_MESSAGEBOX=1)
  string(REPLACE "=" ";" NameValue "${Setting}")
  list(GET NameValue 0 Name)
  list(GET NameValue 1 Value)
  if(NOT DEFINED ENV{${Name}})
    set(ENV{${Name}} "${Value}")
  endif()
endforeach()
