# Copies each file of the folder From into the folder To where To has no file of that name yet.
#   cmake -D From=<folder> -D To=<folder> -P CopyDefaults.cmake
file(GLOB Defaults RELATIVE "${From}" "${From}/*")
file(MAKE_DIRECTORY "${To}")
foreach(Name ${Defaults})
  if(NOT EXISTS "${To}/${Name}")
    file(COPY_FILE "${From}/${Name}" "${To}/${Name}")
    message(STATUS "Copied the default ${Name} into ${To}")
  endif()
endforeach()
