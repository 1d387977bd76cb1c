// `zazadiziv bench [depth]`.
#pragma once
int bench_tool(int argc, char** argv);
