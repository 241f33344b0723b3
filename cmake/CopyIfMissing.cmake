# cmake -DFROM=<file> -DTO=<file> -P CopyIfMissing.cmake
# Copies FROM to TO unless TO exists: a configuration the programs have
# changed at run time is kept over a rebuild.
if(NOT EXISTS "${TO}")
  get_filename_component(folder "${TO}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${FROM}" "${TO}")
endif()
