// `zazadiziv makebook <games.pgn> <book.dat> [options]`: the book builder on
// the command line (options in its usage text).
#pragma once
// Runs the tool on argv[2..]; 0 on success, 1 on a file error, 2 on a usage
// error.  Needs the board tables built.
int makebook_tool(int argc, char** argv);
