#include "tablebase/devtool.h"

#include <cstdio>

int tbgen_tool(int, char**) {
    std::fprintf(stderr, "tbgen: not available yet\n");
    return 2;
}
