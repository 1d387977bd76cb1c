// Retrograde generation of table files.
//
// For a combination the generator works out, for every index and both sides
// to move, the stored value (docs/tablebase-format.md) by retrograde
// analysis: mated positions first, then alternately the positions that win
// by reaching a lost one and those whose every move reaches a won one.
// Captures and promotions lead into smaller or other tables, which are read
// from the output directory or generated there first.  En passant is not
// part of a table: a double step is taken as giving no capture right.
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
};

// ---- functions ----------------------------------------------------------------
// Generates combination `table` into `dir` as <name>.nbw and <name>.nbb, and
// first every table it depends on that `dir` does not hold yet (those are
// written too).  Progress and summary lines go to `progress` when it is not
// null.  Reports of every table generated are appended to `reports`.
// Returns false with a reason in `error` when a file cannot be read or written.
bool tb_generate(const std::string& dir, int table, std::FILE* progress, std::vector<TbGenReport>* reports,
                 std::string* error);
// Drops the tables the generator keeps in memory between calls.
void tb_generator_forget();
