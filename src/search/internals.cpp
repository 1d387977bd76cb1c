#include "search/internals.h"

int32_t maxtzeit = 1, hard_limit = 20000;

int32_t search_id;
