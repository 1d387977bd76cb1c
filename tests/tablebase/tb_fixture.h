// Tables generated once per test run into a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "tablebase/tbgen.h"

// Directory holding kqk, krk, kpk, knk, kbk, kbnk and kbbk (generated on
// first use, removed at exit).
const std::string& generated_table_dir();
// The generator's report for a table of that directory.
const TbGenReport& generated_report(const char* name);
// One directory per test process that holds the tables numbered in
// `tables`, each generated there on its first need together with the tables
// it depends on (removed at exit); with ZAZA_TB_CACHE set, that directory,
// shared by the test processes of a run and kept.
const std::string& table_dir_with(const std::vector<int>& tables);
// A fresh empty temporary directory (removed at exit).
std::string fresh_temp_dir();
// The UCI engine's output from "uci" to the bestmove line of `go` in `fen`,
// the `setup` lines sent first; the engine then quits.
std::string uci_output(const std::string& fen, const std::string& go, const std::vector<std::string>& setup = {});
