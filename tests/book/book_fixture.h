// Shared fixture of the book tests: a private temporary directory for tiny
// book files, positions set up from FEN with their root moves generated as
// the root decision does, and the book globals restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/random.h"
#include "book/book.h"
#include "frame/startup.h"
#include "log/debug_log.h"
#include "support/test_position.h"
#include "support/test_worker.h"

namespace book_test {

class BookFixture : public ::testing::Test {
  protected:
    TestWorker own;
    Worker& worker = *own;

    void SetUp() override {
        worker.book().close_book();
        std::strcpy(saved_program_dir_, program_dir);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("zaza_book_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string with_slash = dir_.string() + "/";
        std::snprintf(program_dir, sizeof program_dir, "%s", with_slash.c_str());
        std::snprintf(worker.book().path, sizeof worker.book().path, "%s", with_slash.c_str());
    }

    void TearDown() override {
        worker.book().close_book();
        std::strcpy(program_dir, saved_program_dir_);
        reset_engine_state(worker);  // book mode, misses and path back to their start values
        std::filesystem::remove_all(dir_);
    }

    void write_file(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Sets up `fen` and generates its root moves at move_list[0..moves_added-1].
    void set_root(const char* fen) {
        std::string error;
        ASSERT_TRUE(worker.set_position_from_full_fen(worker.game(), fen, &error)) << error;
        regenerate_root();
    }

    void regenerate_root() {
        worker.setup_search_position(worker.game());
        generate_root_moves(worker);
    }

    // Probes once for each random seed 1..8, `open` (re)opening the book
    // first: each probe answers `result` with `misses` misses left, and puts
    // `move` first (result 0) or leaves the move list as it was.
    void expect_probe_for_every_seed(const std::function<void()>& open, int result, int misses, const char* move) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            open();
            worker.book().random.seed(seed);
            worker.book().misses = 3;
            const std::vector<MoveEntry> before(worker.move_list, worker.move_list + worker.moves_added);
            EXPECT_EQ(worker.book().probe_book(worker), result);
            EXPECT_EQ(worker.book().misses, misses);
            if (result == 0) {
                EXPECT_EQ(coord_text(worker.move_list[0]), move);
            } else {
                EXPECT_EQ(0, std::memcmp(before.data(), worker.move_list, before.size() * sizeof(MoveEntry)));
            }
        }
    }

    // Index of the root move "e2e4" (optionally "e7e8n"), -1 when absent.
    int root_index(const std::string& text) {
        for (int i = 0; i < worker.moves_added; ++i)
            if (coord_text(worker.move_list[i]) == text ||
                (text.size() == 4 && coord_text(worker.move_list[i]) == text + "q"))
                return i;
        return -1;
    }

    std::filesystem::path dir_;

  private:
    char saved_program_dir_[sizeof program_dir] = {};
};

}  // namespace book_test
