/*
 * Defines the one shared move-overhead setting, starting at xboard's value.
 */
#include "search/move_overhead.h"

MoveOverhead move_overhead;
