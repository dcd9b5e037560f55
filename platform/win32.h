// The one door from frame/ and queries/ to the operating system. On Windows it is the real
// <windows.h>; on a Linux host it is our stand-in, which offers the same few calls by the same names.
#ifndef QZSETUP_PLATFORM_WIN32_H
#define QZSETUP_PLATFORM_WIN32_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "host/host_win32.h"
#endif

#endif
