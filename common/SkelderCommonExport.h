#pragma once

#if defined(SKELDER_COMMON_BUILD)
#define SKCOMMON_EXPORT __attribute__((visibility("default")))
#else
#define SKCOMMON_EXPORT __attribute__((visibility("default")))
#endif
