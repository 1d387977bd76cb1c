// Index checks of debug builds: with ZAZA_VALIDATE a failed check stops the
// program with the condition and its place; other builds compile them away.
#pragma once

#include <cassert>

#if ZAZA_VALIDATE
#define ZAZA_ASSERT(condition) assert(condition)
#else
#define ZAZA_ASSERT(condition) ((void)0)
#endif
