# The public headers of core/ and settings/ stay free of the platform layer, so that on a Windows build no
# user of the framework gets <windows.h> (and its CreateFile, CopyFile and DeleteFile macros, which would
# rename the framework's functions of those names): no header includes a platform header or <windows.h>, and
# none names a type or macro that the platform headers declare. Platform objects are kept in opaque storage
# or as plain handle values (GCriticalSection, the handles of file streams and lock files). And core/ and
# settings/ lock with GCriticalSection only: no file of theirs includes the standard library's mutexes.
#
# Run as a test: cmake -DSOURCE_DIR=<repository> -P CheckPlatformBoundary.cmake
cmake_minimum_required(VERSION 3.20)

set(identifierPattern "[A-Za-z_][A-Za-z0-9_]*")

# The text of a file without its comments.
function(zz_read_code file out)
  file(READ ${file} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The code without its string literals, so that texts may name anything.
function(zz_without_strings code out)
  string(REGEX REPLACE "\"([^\"\\\\\n]|\\\\.)*\"" "\"\"" code "${code}")
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# Adds to failures every include of the code whose name matches the pattern ("<...>" or "\"...\"").
function(zz_refuse_includes file code pattern note)
  string(REGEX MATCHALL "#[ \t]*include[ \t]*${pattern}" includes "${code}")
  foreach(include IN LISTS includes)
    list(APPEND failures "${file}: ${include}${note}")
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Every type and macro that the platform headers declare.
set(platformNames "")
file(GLOB platformHeaders ${SOURCE_DIR}/platform/*.h)
foreach(header IN LISTS platformHeaders)
  zz_read_code(${header} code)
  zz_without_strings("${code}" code)
  string(REGEX MATCHALL "typedef[^;(]*[ *&]${identifierPattern}[ ]*;" typedefs "${code}")
  string(REGEX MATCHALL "(struct|union|class)[ ]+${identifierPattern}" records "${code}")
  string(REGEX MATCHALL "#define[ ]+${identifierPattern}" macros "${code}")
  foreach(declaration IN LISTS typedefs records macros)
    string(REGEX MATCH "(${identifierPattern})[ ]*;?$" name "${declaration}")
    list(APPEND platformNames ${CMAKE_MATCH_1})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES platformNames)

set(failures "")
file(GLOB_RECURSE publicHeaders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/settings/*.h)
foreach(header IN LISTS publicHeaders)
  zz_read_code(${SOURCE_DIR}/${header} code)
  zz_refuse_includes(${header} "${code}" "[<\"](platform/[^>\"]*|windows\\.h)[>\"]" "")
  zz_without_strings("${code}" code)
  string(REGEX MATCHALL "${identifierPattern}" identifiers "${code}")
  list(REMOVE_DUPLICATES identifiers)
  foreach(identifier IN LISTS identifiers)
    if(identifier IN_LIST platformNames)
      list(APPEND failures "${header}: names the platform's ${identifier}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp
     ${SOURCE_DIR}/settings/*.h ${SOURCE_DIR}/settings/*.cpp)
foreach(source IN LISTS sources)
  zz_read_code(${SOURCE_DIR}/${source} code)
  zz_refuse_includes(${source} "${code}" "<(mutex|shared_mutex)>" " (lock with GCriticalSection)")
endforeach()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "The framework's files reach into the platform layer:\n  ${report}")
endif()
