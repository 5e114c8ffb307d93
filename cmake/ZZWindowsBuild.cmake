# The packages and settings of the Windows build of the libraries below the UI toolkit and of their test
# suites, made with cmake/toolchains/mingw-w64-x86_64.cmake and run here under Wine. The platform layer is
# nothing but the system headers on it (platform/CMakeLists.txt); there are no ICU, pthread or POSIX
# sources, no sanitizers and no Qt.

# The runtime libraries of the compiler go into every program, so that Wine needs nothing beside it.
add_link_options(-static)
# Windows headers without their min/max macros, which collide with the standard library's.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

# Boost is header-only for the framework; only its own folder of the host's headers is reachable, never the
# C library's headers beside it.
set(ZZ_BOOST_ROOT ${CMAKE_BINARY_DIR}/include/boost-headers)
file(MAKE_DIRECTORY ${ZZ_BOOST_ROOT})
if(NOT EXISTS ${ZZ_BOOST_ROOT}/boost)
  file(CREATE_LINK /usr/include/boost ${ZZ_BOOST_ROOT}/boost SYMBOLIC)
endif()
add_library(Boost::boost INTERFACE IMPORTED)
set_target_properties(Boost::boost PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZZ_BOOST_ROOT})

# GoogleTest from its source, built with the cross compiler.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Paths of this machine that the test programs are given (their helpers, the string files) are seen under
# Wine on the drive Z:, its root.
set(ZZ_HOST_DRIVE Z:)

# The test programs run under Wine, in a prefix of this build folder that tools/wine-run initialises on its
# first use; test discovery runs them the same way.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)
