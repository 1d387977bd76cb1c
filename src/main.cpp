// Program entry: a developer tool when argv[1] names one, otherwise the engine (other arguments are ignored).
#include "frame/startup.h"

int main(int argc, char** argv) { return engine_main(argc, argv); }
