#include "book/devtool.h"

#include <cstdio>

int makebook_tool(int, char**) {
    std::fprintf(stderr, "makebook: not available yet\n");
    return 2;
}
