# The project's target helpers. Headers are included from the repository root ("core/text/GString.h"), but a
# target sees only the folders of the libraries it links: every library has an include root of its own in
# the build folder that holds one link, to the library's folder. An include of a layer that a target does not
# link is therefore a compile error ("No such file or directory"), and layers can only include downward.

include(GoogleTest)

# zz_expose_folder(<target> <PUBLIC|PRIVATE> <folder>): makes <folder> of the repository includable by the
# target (and, for PUBLIC, by everything that links it).
function(zz_expose_folder target scope folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# zz_add_library(<target> FOLDER <folder> SOURCES <source>... [PUBLIC <library>...] [PRIVATE <library>...])
# A static library of one layer; PUBLIC lists the layers below that its headers include.
function(zz_add_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "SOURCES;PUBLIC;PRIVATE")
  add_library(${target} STATIC ${arg_SOURCES})
  zz_expose_folder(${target} PUBLIC ${arg_FOLDER})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY ZZ_LIBRARIES ${target})
endfunction()

# zz_add_test_program(<target> SOURCES <source>... LINKS <library>...): a program of the test suites (a suite
# or a second process that a suite starts); it sees tests/ for the shared test support.
function(zz_add_test_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_executable(${target} ${arg_SOURCES})
  zz_expose_folder(${target} PRIVATE tests)
  target_link_libraries(${target} PRIVATE ${arg_LINKS})
endfunction()

# zz_add_test_suite(<target> SOURCES <source>... LINKS <library>... [PROPERTIES <name> <value>...]): a
# GoogleTest executable whose tests CTest runs one by one (in the sanitizer tree with its leak suppressions),
# each with the test properties given. The first of LINKS is the library under test: every test carries its
# name as CTest label, so that `ctest -L <library>` runs that library's tests.
function(zz_add_test_suite target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;PROPERTIES")
  zz_add_test_program(${target} SOURCES ${arg_SOURCES} LINKS ${arg_LINKS} GTest::gtest_main)
  list(GET arg_LINKS 0 library)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${library} ${ZZ_SANITIZER_TEST_PROPERTIES} ${arg_PROPERTIES})
endfunction()

# zz_project_libraries_of(<target> <out-variable>): the project's libraries that the target links, directly
# or through other libraries.
function(zz_project_libraries_of target out)
  get_property(known GLOBAL PROPERTY ZZ_LIBRARIES)
  set(found "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interfaceLinks ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interfaceLinks)
      if(link IN_LIST known AND NOT link IN_LIST found)
        list(APPEND found ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
