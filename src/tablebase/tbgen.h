// Retrograde generation of table files.
//
// For a combination the generator works out, for every index and both sides
// to move, the stored value (docs/tablebase-format.md) by retrograde
// analysis: mated positions first, then alternately the positions that win
// by reaching a lost one and those whose every move reaches a won one.
// Captures and promotions lead into smaller or other tables, which are read
// from the output directory or generated there first.  A table position
// carries no en-passant right; a double step that lands beside an enemy pawn
// is worth what the opponent's better choice gives: the table's value of the
// position after it, or taking en passant.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What the generation of one table found.
struct TbGenReport {
    int table = 0;
    double seconds = 0;
    uint64_t positions = 0;        // legal positions, both sides to move
    int longest_win[2] = {0, 0};   // most moves to mate when the side to move wins, per side
    int longest_loss[2] = {0, 0};  // most moves before being mated when the side to move loses
    uint64_t wins[2] = {0, 0}, losses[2] = {0, 0}, draws[2] = {0, 0};
    bool overflow = false;  // some distance did not fit into a byte (stored as unknown)
    bool replaced = false;  // files of the table's length were there and were overwritten
    uint64_t changed = 0;   // positions (both sides to move) whose value differs from those files
};

// ---- functions ----------------------------------------------------------------
// Generates combination `table` into `dir` as <name>.nbw and <name>.nbb, and
// first every table it depends on that `dir` does not hold yet (those are
// written too).  Progress and summary lines go to `progress` when it is not
// null; when files are overwritten, a line tells how many positions changed
// value.  Reports of every table generated are appended to `reports`.
// Returns false with a reason in `error` when a file cannot be read or written.
bool tb_generate(const std::string& dir, int table, std::FILE* progress, std::vector<TbGenReport>* reports,
                 std::string* error);
// Drops the tables the generator keeps in memory between calls.
void tb_generator_forget();
