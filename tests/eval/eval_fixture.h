// Shared set-up of the evaluation tests: a position from a FEN with the
// evaluation modes the root would choose, and a private pawn table.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "eval/devtool.h"
#include "eval/evaluate.h"
#include "support/test_position.h"

class EvalFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_table_ = pawn_table;
        saved_mask_ = pawn_mask;
        use_table(true);
    }
    void TearDown() override {
        pawn_table = saved_table_;
        pawn_mask = saved_mask_;
    }
    // Points the evaluation at the private pawn table (emptied) or at none.
    void use_table(bool on) {
        pawn_table = on ? table_ : nullptr;
        pawn_mask = 255;
        clear_pawn_table();
    }
    // Sets up the position and the modes the root would choose for it.
    void setup(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(set_position_from_full_fen(fen, &error)) << fen << ": " << error;
        set_eval_modes_like_root();
    }

  private:
    PawnEntry table_[256 + 32] = {};
    PawnEntry* saved_table_ = nullptr;
    uint32_t saved_mask_ = 0;
};
