#pragma once

// Marks what the shared library exports: dllexport while it is built and dllimport for its
// users on Windows, default visibility elsewhere (everything else is hidden).
#if defined(_WIN32)
#if defined(TAVREPORT_BUILD)
#define TAVREPORT_EXPORT __declspec(dllexport)
#else
#define TAVREPORT_EXPORT __declspec(dllimport)
#endif
#else
#define TAVREPORT_EXPORT __attribute__((visibility("default")))
#endif
