#include "frame/startup.h"

#include <cstdio>

#include "frame/devtools.h"

const char* const version_text = "V03.05w";

int engine_main(int argc, char** argv) {
    int tool = run_dev_tool(argc, argv);
    if (tool >= 0) return tool;
    if (argc >= 2) {
        std::fprintf(stderr, "unknown subcommand: %s\n", argv[1]);
        return 2;
    }
    return 0;
}
