# The public headers of core/, settings/ and zozuriror/ (all but the Windows parts of its topics, the windows/
# folders, unless a public header includes them) stay free of the platform layer, so that on a Windows build no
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
# The public headers: those of core/ and settings/, and those of zozuriror/ but its Windows parts (the windows/
# folder of each topic), with every header of the repository they include, directly or through others: a
# Windows part that a public header includes keeps the platform out of its header too.
file(GLOB_RECURSE publicHeaders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/settings/*.h
     ${SOURCE_DIR}/zozuriror/*.h)
list(FILTER publicHeaders EXCLUDE REGEX "/windows/")
set(pending ${publicHeaders})
set(checked "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST checked)
    continue()
  endif()
  list(APPEND checked ${header})
  set(where "${header}")
  if(DEFINED includer_${header})
    set(where "${header} (included by ${includer_${header}})")
  endif()
  zz_read_code(${SOURCE_DIR}/${header} code)
  zz_refuse_includes("${where}" "${code}" "[<\"](platform/[^>\"]*|windows\\.h)[>\"]" "")
  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" includes "${code}")
  foreach(include IN LISTS includes)
    string(REGEX MATCH "\"([^\"]+)\"" ignored "${include}")
    set(included ${CMAKE_MATCH_1})
    if(NOT included MATCHES "^platform/" AND EXISTS ${SOURCE_DIR}/${included} AND NOT included IN_LIST checked)
      list(APPEND pending ${included})
      if(NOT DEFINED includer_${included})
        set(includer_${included} ${header})
      endif()
    endif()
  endforeach()
  zz_without_strings("${code}" code)
  string(REGEX MATCHALL "${identifierPattern}" identifiers "${code}")
  list(REMOVE_DUPLICATES identifiers)
  foreach(identifier IN LISTS identifiers)
    if(identifier IN_LIST platformNames)
      list(APPEND failures "${where}: names the platform's ${identifier}")
    endif()
  endforeach()
endwhile()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp
     ${SOURCE_DIR}/settings/*.h ${SOURCE_DIR}/settings/*.cpp)
foreach(source IN LISTS sources)
  zz_read_code(${SOURCE_DIR}/${source} code)
  zz_refuse_includes(${source} "${code}" "<(mutex|shared_mutex)>" " (lock with GCriticalSection)")
endforeach()

# Framework text crosses to the Windows API and back through the one seam, WinText and FrameworkText
# (platform/WinTypes.h), which is a plain cast only where WCHAR and char16_t are one type. A cast of text to a
# Windows string type anywhere else compiles on POSIX and hides a wrong type on Windows. A cast of an address
# (&value) is no text: the calls that take an address or a buffer pointer in a string parameter get it so.
set(windowsStrings "(const[ ]+)?(LPCWSTR|LPWSTR|PCWSTR|PWSTR|LPCWCH|LPWCH|WCHAR[ ]*\\*|wchar_t[ ]*\\*)")
# Every folder of code that calls the platform: all but the platform itself, whose POSIX side the types make
# one, the tests of the platform, which pass it what the API takes, and what is no code of the product.
file(GLOB folders RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
list(FILTER folders EXCLUDE REGEX "^(platform|tests|fuzz|bench|tools|resources|cmake|build.*|\\..*)$")
set(callers "")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE_DIR}/${folder})
    file(GLOB_RECURSE folderSources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND callers ${folderSources})
  endif()
endforeach()
foreach(source IN LISTS callers)
  zz_read_code(${SOURCE_DIR}/${source} code)
  zz_without_strings("${code}" code)
  string(REGEX MATCHALL "([a-z_]*_cast<[ ]*${windowsStrings}[ ]*>|\\([ ]*${windowsStrings}[ ]*\\))[ ]*\\(?[ ]*[^ &(]"
         casts "${code}")
  foreach(cast IN LISTS casts)
    list(APPEND failures "${source}: ${cast}... casts text to a Windows string (use WinText or FrameworkText)")
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "The framework's files reach into the platform layer:\n  ${report}")
endif()
