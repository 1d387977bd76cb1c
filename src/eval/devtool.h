// `zazadiziv eval "<FEN>"`.
#pragma once
int eval_tool(int argc, char** argv);
