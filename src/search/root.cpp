#include "search/root.h"

#include "search/state.h"

int32_t computer_denken() { return 0; }
void reset_search_state() {}
