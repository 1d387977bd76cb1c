// Tables generated once per test run into a temporary directory.
#pragma once

#include <string>

#include "tablebase/tbgen.h"

// Directory holding kqk, krk, kpk, knk, kbk, kbnk and kbbk (generated on
// first use, removed at exit).
const std::string& generated_table_dir();
// The generator's report for a table of that directory.
const TbGenReport& generated_report(const char* name);
// A fresh empty temporary directory (removed at exit).
std::string fresh_temp_dir();
