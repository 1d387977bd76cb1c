// Program entry: without arguments the engine; with a subcommand a developer tool.
#include "frame/startup.h"

int main(int argc, char** argv) { return engine_main(argc, argv); }
