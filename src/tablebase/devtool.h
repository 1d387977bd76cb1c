// `zazadiziv tbgen <directory> <name>...`.
#pragma once
int tbgen_tool(int argc, char** argv);
