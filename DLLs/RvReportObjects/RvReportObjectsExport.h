#pragma once

// Marks what the shared library exports: dllexport while it is built and dllimport for its
// users on Windows, default visibility elsewhere (everything else is hidden).
#if defined(_WIN32)
#if defined(RVREPORT_BUILD)
#define RVREPORT_EXPORT __declspec(dllexport)
#else
#define RVREPORT_EXPORT __declspec(dllimport)
#endif
#else
#define RVREPORT_EXPORT __attribute__((visibility("default")))
#endif
