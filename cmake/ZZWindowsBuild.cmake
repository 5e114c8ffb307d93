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


# The libraries that Debian has no mingw package of (Qt 5, minizip, qpdf), built from Debian's source
# packages by tools/windows-deps, which prints the install folders to give here:
#   -DZZ_WINDOWS_DEPS="$(tools/windows-deps)"
set(ZZ_WINDOWS_DEPS "" CACHE STRING "The install folders of tools/windows-deps, separated by ';'")
if(NOT ZZ_WINDOWS_DEPS)
  message(FATAL_ERROR "The Windows build needs the libraries of tools/windows-deps: configure with "
    "-DZZ_WINDOWS_DEPS=\"$(tools/windows-deps)\" (./run test does)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${ZZ_WINDOWS_DEPS})
# pkg-config (minizip) reads the files of those folders only, never the host's.
set(pkgConfigFolders /usr/${ZZ_MINGW_TRIPLET}/lib/pkgconfig)
foreach(folder IN LISTS ZZ_WINDOWS_DEPS)
  list(APPEND pkgConfigFolders ${folder}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" pkgConfigFolders "${pkgConfigFolders}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkgConfigFolders}")
unset(ENV{PKG_CONFIG_PATH})
# zlib is Debian's libz-mingw-w64-dev; the static library, so that the programs need no zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# qpdf's static library through its pkg-config file, with the libraries it links (zlib, libjpeg).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZZ_QPDF REQUIRED libqpdf)
add_library(qpdf::libqpdf INTERFACE IMPORTED)
set_target_properties(qpdf::libqpdf PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${ZZ_QPDF_INCLUDE_DIRS}"
  INTERFACE_LINK_DIRECTORIES "${ZZ_QPDF_STATIC_LIBRARY_DIRS}"
  INTERFACE_LINK_LIBRARIES "${ZZ_QPDF_STATIC_LIBRARIES}")
find_package(Qt5 5.12 REQUIRED COMPONENTS Widgets Test)
# lrelease of the host makes the translations, which are the same files on every system.
set(Qt5LinguistTools_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools CACHE PATH "")

# zz_copy_qt_runtime(<target> <folder>): after <target> is built, <folder> holds what a program or module
# on Qt needs beside it on Windows: the Qt DLLs it uses, the compiler's runtime DLLs that those link, and the
# windows platform plug-in in platforms/; for the host stand-in, whose scripted runs drive the dialogs on
# Qt's offscreen platform, that platform's plug-in too (Wine passes no QT_ variable to a program, so
# QT_PLUGIN_PATH cannot name it).
function(zz_copy_qt_runtime target folder)
  set(libraries Qt5::Core Qt5::Gui Qt5::Widgets)
  set(platforms Qt5::QWindowsIntegrationPlugin)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(zzhostdialogs IN_LIST links)
    list(APPEND libraries Qt5::Test)
    list(APPEND platforms Qt5::QOffscreenIntegrationPlugin)
  endif()
  set(files "")
  foreach(library IN LISTS libraries)
    list(APPEND files $<TARGET_FILE:${library}>)
  endforeach()
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND files ${path})
  endforeach()
  set(platformFiles "")
  foreach(platform IN LISTS platforms)
    list(APPEND platformFiles $<TARGET_FILE:${platform}>)
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platformFiles} ${folder}/platforms
    VERBATIM)
endfunction()

# The test programs run under Wine, in a prefix of this build folder that tools/wine-run initialises on its
# first use; test discovery runs them the same way. They find the Qt DLLs (and those the DLLs link) through
# Wine's search path and Qt's plug-ins through QT_PLUGIN_PATH. The widget suites use the windows platform,
# which draws text only through Wine's X11 driver on a display (DISPLAY; ./run test starts one): they run in
# a second prefix, wine-prefix-x11, with that driver (ZZ_WIDGET_TEST_EMULATOR, which their folders make
# their CMAKE_CROSSCOMPILING_EMULATOR); the other suites keep the null driver, which needs no display.
get_target_property(qtCore Qt5::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qtFolder ${qtCore} DIRECTORY)
get_filename_component(qtFolder ${qtFolder} DIRECTORY)
get_filename_component(compilerRuntime ${CMAKE_CXX_COMPILER} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE compilerRuntime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(compilerRuntime ${compilerRuntime} DIRECTORY)
set(wineDllFolders "${qtFolder}/bin:${compilerRuntime}:/usr/${ZZ_MINGW_TRIPLET}/lib")
set(wineRun "ZZ_WINE_DLL_FOLDERS=${wineDllFolders}" "QT_PLUGIN_PATH=Z:${qtFolder}/plugins"
  ${CMAKE_SOURCE_DIR}/tools/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${wineRun} ${CMAKE_BINARY_DIR}/wine-prefix)
set(ZZ_WIDGET_TEST_EMULATOR env ZZ_WINE_GRAPHICS=x11 ${wineRun} ${CMAKE_BINARY_DIR}/wine-prefix-x11)
# The programs of that prefix share one desktop and so one active window, which each window shown takes:
# the widget tests run one at a time (ZZ_WIDGET_TEST_PROPERTIES), beside the other suites.
set(ZZ_WIDGET_TEST_PROPERTIES RESOURCE_LOCK wine-x11-desktop)
# The DLL folders for the programs that tools/main-job runs under Wine, as a line a shell reads.
file(WRITE ${CMAKE_BINARY_DIR}/wine-environment "ZZ_WINE_DLL_FOLDERS='${wineDllFolders}'\n")
set(ZZ_QT_TEST_PLATFORM windows)
