// ZZ_POSIX_MAPPING marks the tests of how the platform layer maps Windows onto POSIX rather than of Windows
// behaviour: the locale environment, mode bits and other users' files, symbolic links standing for
// shortcuts, /proc, the drive Z: as the POSIX root. They stand inside `#if ZZ_POSIX_MAPPING` and run on
// Linux only; every other test runs on both builds and must pass on both.
#pragma once

#ifdef _WIN32
#define ZZ_POSIX_MAPPING 0
#else
#define ZZ_POSIX_MAPPING 1
#endif
