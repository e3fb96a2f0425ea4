# Fails the build when a core source (anything under src/ outside a ui/ folder
# and main.cpp) includes a Qt header.
file(GLOB_RECURSE files ${SRC}/*.cpp ${SRC}/*.h ${SRC}/*.def)
foreach(f IN LISTS files)
  if(f MATCHES "/ui/" OR f MATCHES "/main\\.cpp$")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt)")
  if(lines)
    message(FATAL_ERROR "Core file ${f} includes Qt: ${lines}")
  endif()
endforeach()
