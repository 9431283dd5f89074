// windows_api.h - the Windows API as the Windows system layers include it:
// without the rarely used parts, and without min and max as macros.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
