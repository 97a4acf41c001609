#pragma once

// Marks what the shared library exports: dllexport while it is built and dllimport for its
// users on Windows, default visibility elsewhere (everything else is hidden).
#if defined(_WIN32)
#if defined(SKELDER_COMMON_BUILD)
#define SKCOMMON_EXPORT __declspec(dllexport)
#else
#define SKCOMMON_EXPORT __declspec(dllimport)
#endif
#else
#define SKCOMMON_EXPORT __attribute__((visibility("default")))
#endif
