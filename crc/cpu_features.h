// What the processor offers the CRC's vector code, as the C library read it
// at start (CPU_FEATURE_ACTIVE, when KAVOR_LIBC_CPU_FEATURES is 1): under a
// hypervisor each CPUID instruction of our own costs some 15 us of every
// start. Where the library keeps no such record (or clang, whose C++ knows
// no _Bool of its C header, builds), <cpuid.h> is the way.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define KAVOR_LIBC_CPU_FEATURES 1
#endif
#endif
