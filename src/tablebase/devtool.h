// `zazadiziv tbgen <directory> <name>...`: writes table files.
#pragma once
// Generates the named combinations ("krk", "kbnk", "krpkr", or "all3",
// "all4", "all5") into the directory; returns the exit status.
int tbgen_tool(int argc, char** argv);
