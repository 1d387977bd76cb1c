#include "search/devtool.h"

#include <cstdio>

int bench_tool(int, char**) {
    std::fprintf(stderr, "bench: not available yet\n");
    return 2;
}
