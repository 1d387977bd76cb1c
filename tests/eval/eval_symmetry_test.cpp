#include <cctype>
#include <sstream>
#include <string>

#include "eval_fixture.h"

namespace {

// The colour-flipped twin of a FEN: ranks in reverse order, colours swapped,
// the other side to move, castling rights and en-passant square mirrored.
std::string flip_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side_text, castling, ep, half, full;
    in >> placement >> side_text >> castling >> ep >> half >> full;
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/')
            ++r;
        else
            ranks[r] += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                    : static_cast<char>(std::toupper(c));
    }
    std::string out;
    for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");
    std::string rights;
    for (char c : castling)
        rights += c == '-' ? '-' : static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    if (ep != "-") ep[1] = static_cast<char>('1' + '8' - ep[1]);
    return out + (side_text == "w" ? " b " : " w ") + rights + " " + ep + " " + half + " " + full;
}

using EvalSymmetry = EvalFixture;

// Every rule is mirrored for black, so a position and its colour-flipped
// twin score the same from the side to move's view.  Skipped on purpose,
// because those rules are defined with fixed squares or one-sided values:
//  - the lazy exit's advanced-pawn squares (a6/e6/a7/e7 for white, a2..a6 and
//    e2..e6 for black): the test evaluates with the full window;
//  - the bishop-and-knight and two-bishop mating modes: the check term (30
//    for white, 20 for black) and the corner squares h1, a7, a1, h7, which
//    are the same for both strong sides.
TEST_F(EvalSymmetry, ColourFlipKeepsTheScore) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP2PPP/R2Q1RK1 w - - 0 12",
        "2r2rk1/1p1q1ppp/p2p1n2/3Pp3/4P3/2N2Q2/PP3PPP/2RR2K1 b - - 0 20",
        "rnb1kbnr/pppp1ppp/8/4p3/4P2q/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3",
        "r1bqr1k1/pp3ppp/2np1n2/2p1p3/2P1P3/2NP1NP1/PP3PBP/R2Q1RK1 w - - 0 10",
        "r1b1k2r/pp3ppp/2n1p3/3pP3/3n4/2N2N2/PP3PPP/R1B1KB1R w KQkq - 0 1",
        "r2qk2r/Bpp2ppp/1p1b4/8/3nN3/8/PPP1QPPP/R3KB1R b KQkq - 0 1",
        "1r4k1/QRR2ppp/8/8/8/8/5PPP/2q3K1 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 30",
        "8/5pk1/6p1/3R4/5P2/6P1/r6K/8 w - - 0 40",
        "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
        "8/1p4k1/8/P7/8/8/6K1/8 w - - 0 45",
        "8/8/8/1P4P1/8/8/k7/7K b - - 0 1",
        "8/p6p/8/8/8/8/1k5K/8 w - - 0 1",
        "5k2/1KP5/8/8/8/8/8/r7 w - - 0 1",
        "8/3q1k2/8/8/8/8/2Q2PK1/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/R3K3 b - - 0 60",
        "8/8/4k3/8/4K3/8/8/7Q w - - 0 1",
        "8/8/4k3/8/8/2p5/8/2B1K3 w - - 0 1",
        "4k3/pp3p1p/8/2p5/2P5/P7/P4PPP/4K3 w - - 0 1",
        "4k3/8/8/4n3/1p2P3/1P1P4/8/2N1K3 b - - 0 1",
    };
    for (const char* fen : fens) {
        const std::string twin = flip_fen(fen);
        setup(fen);
        const int32_t score = e.evaluate(-32000, 32000);
        const int32_t mode = e.endgame_mode;
        setup(twin);
        EXPECT_EQ(e.endgame_mode, mode) << fen;
        EXPECT_EQ(e.evaluate(-32000, 32000), score) << fen << "  /  " << twin;
    }
}

}  // namespace
