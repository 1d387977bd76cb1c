#include "eval/devtool.h"

#include <cstdio>

int eval_tool(int, char**) {
    std::fprintf(stderr, "eval: not available yet\n");
    return 2;
}
