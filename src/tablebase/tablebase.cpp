// Placeholder until the tablebase access code lands: nothing registered.
#include "tablebase/tablebase.h"

int32_t tb_nalimov = 0;
char tb_path[61] = "";

int tb_probe(int32_t, int32_t, int32_t*) { return 0; }
int tb_init(const char*) { return 0; }
int tb_set_cache(void*, int32_t) { return 0; }
