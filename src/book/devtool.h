// `zazadiziv makebook <games.pgn> <book.dat> [options]`.
#pragma once
int makebook_tool(int argc, char** argv);
