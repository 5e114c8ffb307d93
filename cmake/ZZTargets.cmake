# The project's target helpers. Headers are included from the repository root ("core/text/GString.h"), but a
# target sees only the folders of the libraries it links: every library has an include root of its own in
# the build folder that holds one link, to the library's folder. An include of a layer that a target does not
# link is therefore a compile error ("No such file or directory"), and layers can only include downward.

include(GoogleTest)

# zz_expose_folder(<target> <PUBLIC|PRIVATE> <folder>): makes <folder> of the repository includable by the
# target (and, for PUBLIC, by everything that links it).
function(zz_expose_folder target scope folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set_property(GLOBAL APPEND PROPERTY ZZ_EXPOSED_BY_${target} ${root}/${folder})
  get_property(exposed GLOBAL PROPERTY ZZ_EXPOSED_BY_${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # A link that an earlier layout of the tree left in the root would keep a folder reachable that the target
  # no longer exposes. Only the link goes, never what it points to.
  # (The links are listed, not followed.)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false ${root}/*)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry} AND NOT entry IN_LIST exposed)
      file(REMOVE ${entry})
    endif()
  endforeach()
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
  set_property(GLOBAL PROPERTY ZZ_FOLDER_OF_${target} ${arg_FOLDER})
endfunction()

# zz_add_interface_library(<target> FOLDER <folder> [PUBLIC <library>...]): a library of headers only (the
# declarations two programs share), with an include root of its own like every other library.
function(zz_add_interface_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "PUBLIC")
  add_library(${target} INTERFACE)
  zz_expose_folder(${target} INTERFACE ${arg_FOLDER})
  target_link_libraries(${target} INTERFACE ${arg_PUBLIC})
  set_property(GLOBAL APPEND PROPERTY ZZ_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY ZZ_FOLDER_OF_${target} ${arg_FOLDER})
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

# zz_add_include_probes(<target>): the target builds one probe per library of the project, compiled with that
# library's own include roots and those of everything it links. A probe fails to compile when the library
# cannot include a header of a library it links, or when it can include one of a library it does not link
# (an include of that header in the library's code would then compile); its error names the header and the
# two libraries. Headers are probed with __has_include, which answers exactly whether an #include of the
# name finds a file.
function(zz_add_include_probes target)
  get_property(libraries GLOBAL PROPERTY ZZ_LIBRARIES)
  add_custom_target(${target})
  foreach(library IN LISTS libraries)
    get_property(folder GLOBAL PROPERTY ZZ_FOLDER_OF_${library})
    # the headers as the last configuration found them
    file(GLOB_RECURSE headers_${library} RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  foreach(library IN LISTS libraries)
    zz_project_libraries_of(${library} linked)
    set(probe "// What ${library} can include: made by zz_add_include_probes (cmake/ZZTargets.cmake).\n")
    foreach(other IN LISTS libraries)
      if(other STREQUAL library OR other IN_LIST linked)
        set(condition "!__has_include")
        set(problem "cannot include @header@ of ${other}, which it links")
      else()
        set(condition "__has_include")
        set(problem "can include @header@ of ${other}, which it does not link")
      endif()
      foreach(header IN LISTS headers_${other})
        string(REPLACE "@header@" "${header}" message "${library} ${problem}")
        string(APPEND probe "#if ${condition}(\"${header}\")\n#error \"${message}\"\n#endif\n")
      endforeach()
    endforeach()
    set(source ${CMAKE_BINARY_DIR}/include-probes/${library}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "${probe}")
    add_library(${target}_${library} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${target}_${library} PRIVATE ${library})
    add_dependencies(${target} ${target}_${library})
  endforeach()
endfunction()
