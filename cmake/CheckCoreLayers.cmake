# The folders of core/ are its layers: a file includes only headers of its own folder and of the folders
# before it in the order below. The library keeps a few knots, each named here with the files that tie it; an
# include that runs up outside them fails, and so does a knot that no file ties any more, so that the list
# says what the code does.
#
# Run as a test: cmake -DSOURCE_DIR=<repository> -P CheckCoreLayers.cmake
cmake_minimum_required(VERSION 3.20)

set(order memory text encodings messages errors signals files streams framework)

# Each knot: "<file> -> <folder it includes from above>".
set(knots
  # the allocator and the buffer raise the memory exception
  "memory/GFastAllocator.cpp -> errors"
  "text/GBuffer.cpp -> errors"
  # strings hold counted encodings
  "text/GString.cpp -> encodings"
  "text/GWideText.h -> encodings"
  "text/GTextEscaping.cpp -> encodings"
  # messages and exception contexts carry path names
  "messages/GStringTables.h -> files"
  "messages/GMessageText.cpp -> files"
  "errors/GExceptionContext.cpp -> files"
)

# The text of a file without its comments.
function(zz_read_code file out)
  file(READ ${file} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")
set(tied "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/core ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND order ${folder} level)
  if(level EQUAL -1)
    list(APPEND failures "core/${source}: its folder ${folder}/ has no place in the order of core's layers")
    continue()
  endif()
  zz_read_code(${SOURCE_DIR}/core/${source} code)
  string(REGEX MATCHALL "#[ \t]*include[ \t]*\"core/[^/\"]+/" includes "${code}")
  foreach(include IN LISTS includes)
    string(REGEX MATCH "core/([^/\"]+)/$" ignored "${include}")
    set(included ${CMAKE_MATCH_1})
    list(FIND order ${included} includedLevel)
    if(includedLevel LESS_EQUAL level AND NOT includedLevel EQUAL -1)
      continue()
    endif()
    set(knot "${source} -> ${included}")
    if(knot IN_LIST knots)
      list(APPEND tied "${knot}")
    else()
      list(APPEND failures "core/${source}: includes from core/${included}/, which is not below ${folder}/")
    endif()
  endforeach()
endforeach()

foreach(knot IN LISTS knots)
  if(NOT knot IN_LIST tied)
    list(APPEND failures "the knot \"${knot}\" is tied by no include any more: take it out of the list")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " report)
  list(JOIN order ", " layers)
  message(FATAL_ERROR "core/ includes against the order of its folders (${layers}):\n  ${report}")
endif()
