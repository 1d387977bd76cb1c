// Shared set-up of the evaluation tests: an evaluation of its own with a
// private pawn table, set up from a FEN with the modes the root would choose.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/position.h"
#include "eval/devtool.h"
#include "eval/evaluate.h"
#include "support/test_position.h"

class EvalFixture : public ::testing::Test {
  protected:
    EvalFixture() { use_table(true); }
    // Points the evaluation at the private pawn table (emptied) or at none.
    void use_table(bool on) {
        e.pawn_table = on ? table_.get() : nullptr;
        e.pawn_mask = TABLE_MASK;
        e.clear_pawn_table();
    }
    // Sets up the position and the modes the root would choose for it.
    void setup(const std::string& fen) {
        set_up(e, fen);
        set_eval_modes_like_root(e);
    }
    // Full evaluation from the side to move's view.
    int32_t full() { return e.evaluate(-32000, 32000); }

  private:
    static constexpr uint32_t TABLE_MASK = 255;
    std::unique_ptr<Evaluation> owned_ = std::make_unique<Evaluation>();
    std::unique_ptr<PawnEntry[]> table_ = std::make_unique<PawnEntry[]>(TABLE_MASK + 1 + 32);

  protected:
    Evaluation& e = *owned_;
};
