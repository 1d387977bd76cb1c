/*
 * Defines search_id, the age stamp shared by this decision's hash entries.
 */
#include "search/internals.h"

int32_t search_id;
