#pragma once

// The operating-system interface the runner is written against. On Windows it
// is the system's own; elsewhere it is our stand-in layer built on Qt, which
// declares only the calls and types the runner uses.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#else
#include "runner/os/win32_layer.h"
#endif
