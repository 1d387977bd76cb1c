// Shared fixture of the book tests: a private temporary directory for tiny
// book files, positions set up from FEN with their root moves generated as
// the root decision does, and the book globals restored afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "log/debug_log.h"
#include "support/test_position.h"

namespace book_test {

// "e2e4" -> {from, to} in mailbox squares.
inline int square_of(const char* text) { return 21 + (text[0] - 'a') + 10 * (text[1] - '1'); }

class BookFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        init_all_tables();
        close_book();
        std::strcpy(saved_program_dir_, program_dir);
        std::strcpy(saved_book_path_, book_path);
        saved_mode_ = book_mode;
        saved_misses_ = book_misses;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("zaza_book_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string with_slash = dir_.string() + "/";
        std::snprintf(program_dir, sizeof program_dir, "%s", with_slash.c_str());
        std::snprintf(book_path, sizeof book_path, "%s", with_slash.c_str());
    }

    void TearDown() override {
        close_book();
        std::strcpy(program_dir, saved_program_dir_);
        std::strcpy(book_path, saved_book_path_);
        book_mode = saved_mode_;
        book_misses = saved_misses_;
        std::filesystem::remove_all(dir_);
    }

    void write_file(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Sets up `fen` and generates its root moves at move_list[0..moves_added-1].
    static void set_root(const char* fen) {
        std::string error;
        ASSERT_TRUE(set_position_from_full_fen(fen, &error)) << error;
        regenerate_root();
    }

    static void regenerate_root() {
        setup_search_position();
        move_top = 0;
        ply_list_start[0] = 0;
        in_check = king_attacked(side) == 1 ? 1 : 0;
        generate_moves();
        ply_list_start[1] = move_top;
    }

    // Index of the root move "e2e4" (optionally "e7e8n"), -1 when absent.
    static int root_index(const std::string& text) {
        for (int i = 0; i < moves_added; ++i)
            if (coord_text(move_list[i]) == text || (text.size() == 4 && coord_text(move_list[i]) == text + "q"))
                return i;
        return -1;
    }

    std::filesystem::path dir_;

  private:
    char saved_program_dir_[sizeof program_dir] = {};
    char saved_book_path_[sizeof book_path] = {};
    int32_t saved_mode_ = 1;
    int32_t saved_misses_ = 0;
};

}  // namespace book_test
