// The position file "./sav/NAME.PAR": 66 bytes, the side to move ('W' or
// 'S'), one letter per square from a1 to h8 (German piece letters, Black in
// lower case, blank for empty) and a closing '.'.
#pragma once

struct Worker;
struct Game;

constexpr int PAR_FILE_SIZE = 66;

// ---- functions ----------------------------------------------------------------
// "./sav/" + name + ".PAR"; name is cut at its first blank.
void position_file_path(const char* name, char* path, int size);
// Writes the game position (creating ./sav when it is missing); 0 or -1.
int save_position(const Game& game, const char* name);
// Reads the side and the 64 squares onto the game board and derives the
// castling state from the kings' and rooks' squares (the game starts at move 1
// with the half-move clock at 0); 0, or -1 when the file
// cannot be opened or holds fewer than 65 bytes (then nothing changes).
int load_position(Worker& w, const char* name);
