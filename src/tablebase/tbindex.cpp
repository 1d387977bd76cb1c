#include "tablebase/tbindex.h"

#include <cstring>
#include <utility>

namespace {

constexpr int8_t PAWN_TYPE = 1;
constexpr int8_t KING_TYPE = 6;
constexpr int TYPE_LETTERS = 5;        // pawn .. queen
constexpr char LETTERS[] = " pnbrqk";  // type letters, by type number
constexpr int KING_PAIRS = 462;        // canonical king pairs of a pawnless table
constexpr int LEAD_PAWN_CODES = 24;    // a2-d7
constexpr int PAWN_SQUARES = 48;       // ranks 2-7
constexpr int LEAD_PAIR_CODES = PAWN_SQUARES * (PAWN_SQUARES - 1) / 2;

// How the men of a table are turned into one number.  A table is a list of
// items, most significant first; each item places one or two men.
enum ItemKind : int8_t {
    KING_PAIR,  // both kings of a pawnless table: 462 codes
    LEAD_PAWN,  // the leading pawn on a2-d7: 24 codes
    LEAD_PAIR,  // two equal leading pawns, ordered, ranks 2-7: 48 * 47 / 2 codes
    PAWN,       // another pawn, ranks 2-7, skipping the pawns placed before
    MAN,        // a king or piece anywhere, skipping every man placed before
    MAN_PAIR,   // two equal pieces, ordered, skipping every man placed before
};

struct Item {
    ItemKind kind = KING_PAIR;
    int8_t man[2] = {0, 0};  // positions in the men order
    uint64_t radix = 0;      // number of codes
};

struct Layout {
    int item_count = 0;
    Item item[TB_MAX_MEN] = {};
    TbPosition men = {};  // colour and type in men order (squares 0)
};

constexpr int file_of_sq(int s) { return s & 7; }
constexpr int rank_of_sq(int s) { return s >> 3; }
constexpr int flip_diagonal(int s) { return (file_of_sq(s) << 3) | rank_of_sq(s); }

constexpr bool kings_touch(int a, int b) {
    int df = file_of_sq(a) - file_of_sq(b), dr = rank_of_sq(a) - rank_of_sq(b);
    return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

// King pairs of pawnless tables: the code of each pair and the pair of each code.
struct KingPairTable {
    int16_t code[64][64] = {};  // -1 for pairs outside the canonical set
    int8_t first[KING_PAIRS] = {}, second[KING_PAIRS] = {};
};

constexpr KingPairTable make_king_pairs() {
    KingPairTable t;
    int n = 0;
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) t.code[a][b] = -1;
    for (int a = 0; a < 64; ++a) {
        int f = file_of_sq(a), r = rank_of_sq(a);
        if (f > 3 || r > f) continue;  // the a1-d1-d4 triangle
        for (int b = 0; b < 64; ++b) {
            if (b == a || kings_touch(a, b)) continue;
            if (f == r && rank_of_sq(b) > file_of_sq(b)) continue;  // a1-h1-h8 triangle
            t.code[a][b] = static_cast<int16_t>(n);
            t.first[n] = static_cast<int8_t>(a);
            t.second[n] = static_cast<int8_t>(b);
            ++n;
        }
    }
    return t;
}

constexpr KingPairTable king_pairs = make_king_pairs();
static_assert(king_pairs.second[KING_PAIRS - 1] != 0, "every king pair code is used");

constexpr int8_t type_of_letter(char letter) {
    for (int8_t t = 1; t <= KING_TYPE; ++t)
        if (LETTERS[t] == letter) return t;
    return 0;
}

// The combination named k<first>k<second>.
constexpr TbCombination make_combination(const char* first, const char* second) {
    TbCombination c{};
    int at = 0;
    c.name[at++] = 'k';
    for (int i = 0; first[i]; ++i) c.name[at++] = first[i];
    c.name[at++] = 'k';
    for (int i = 0; second[i]; ++i) c.name[at++] = second[i];
    c.men = 2;
    for (int i = 0; first[i]; ++i, ++c.men) c.first[i] = type_of_letter(first[i]);
    for (int i = 0; second[i]; ++i, ++c.men) c.second[i] = type_of_letter(second[i]);
    c.has_pawns = c.first[0] == PAWN_TYPE || c.first[1] == PAWN_TYPE || c.second[0] == PAWN_TYPE;
    return c;
}

// The items of a combination.
constexpr Layout make_layout(const TbCombination& c) {
    // Men order: the two kings, the first side's men, the second side's men.
    Layout l;
    TbPosition& men = l.men;
    men.man[men.count++] = {0, KING_TYPE, 0};
    men.man[men.count++] = {1, KING_TYPE, 0};
    for (int i = 0; i < 2 && c.first[i]; ++i) men.man[men.count++] = {0, c.first[i], 0};
    for (int i = 0; i < 1 && c.second[i]; ++i) men.man[men.count++] = {1, c.second[i], 0};

    // Items: pawns first in pawn tables, else the king pair; then the rest.
    int placed = 0;
    auto add = [&l](ItemKind kind, int m0, int m1, uint64_t radix) {
        l.item[l.item_count++] = {kind, {static_cast<int8_t>(m0), static_cast<int8_t>(m1)}, radix};
    };
    auto pair_after = [&men](int m) {
        return m + 1 < men.count && men.man[m + 1].colour == men.man[m].colour &&
               men.man[m + 1].type == men.man[m].type;
    };
    if (c.has_pawns) {
        bool lead_done = false;
        for (int m = 2; m < men.count; ++m) {
            if (men.man[m].type != PAWN_TYPE) continue;
            if (!lead_done && pair_after(m)) {
                add(LEAD_PAIR, m, m + 1, LEAD_PAIR_CODES);
                placed += 2;
                ++m;
            } else if (!lead_done) {
                add(LEAD_PAWN, m, -1, LEAD_PAWN_CODES);
                placed += 1;
            } else {
                add(PAWN, m, -1, static_cast<uint64_t>(PAWN_SQUARES - placed));
                placed += 1;
            }
            lead_done = true;
        }
        add(MAN, 0, -1, static_cast<uint64_t>(64 - placed++));
        add(MAN, 1, -1, static_cast<uint64_t>(64 - placed++));
    } else {
        add(KING_PAIR, 0, 1, KING_PAIRS);
        placed = 2;
    }
    for (int m = 2; m < men.count; ++m) {
        if (men.man[m].type == PAWN_TYPE) continue;
        if (pair_after(m)) {
            uint64_t free = static_cast<uint64_t>(64 - placed);
            add(MAN_PAIR, m, m + 1, free * (free - 1) / 2);
            placed += 2;
            ++m;
        } else {
            add(MAN, m, -1, static_cast<uint64_t>(64 - placed++));
        }
    }
    return l;
}

// Every combination, numbered: "kk", the 3-men tables, the 4-men tables with
// one man a side, those with two men against a bare king, then the 5-men
// tables.
constexpr std::array<TbCombination, TB_COMBINATIONS> make_combinations() {
    std::array<TbCombination, TB_COMBINATIONS> list{};
    int n = 0;
    auto add = [&list, &n](const char* first, const char* second) {
        TbCombination& c = list[n++];
        c = make_combination(first, second);
        const Layout l = make_layout(c);
        c.size = 1;
        for (int i = 0; i < l.item_count; ++i) c.size *= l.item[i].radix;
    };
    const char none[1] = {0};
    char one[2] = {0, 0}, other[2] = {0, 0}, pair[3] = {0, 0, 0};
    add(none, none);
    for (int x = 1; x <= TYPE_LETTERS; ++x) {
        one[0] = LETTERS[x];
        add(one, none);
    }
    for (int x = 1; x <= TYPE_LETTERS; ++x)
        for (int y = 1; y <= x; ++y) {
            one[0] = LETTERS[x];
            other[0] = LETTERS[y];
            add(one, other);
        }
    for (int x = 1; x <= TYPE_LETTERS; ++x)
        for (int y = 1; y <= x; ++y) {
            pair[0] = LETTERS[x];
            pair[1] = LETTERS[y];
            add(pair, none);
        }
    for (int x = 1; x <= TYPE_LETTERS; ++x)
        for (int y = 1; y <= x; ++y)
            for (int z = 1; z <= TYPE_LETTERS; ++z) {
                pair[0] = LETTERS[x];
                pair[1] = LETTERS[y];
                other[0] = LETTERS[z];
                add(pair, other);
            }
    if (n != TB_COMBINATIONS) throw "the combination list does not fill the table";
    return list;
}

}  // namespace

constexpr std::array<TbCombination, TB_COMBINATIONS> tb_combinations = make_combinations();

namespace {

constexpr std::array<Layout, TB_COMBINATIONS> make_layouts() {
    std::array<Layout, TB_COMBINATIONS> list{};
    for (std::size_t t = 0; t < list.size(); ++t) list[t] = make_layout(tb_combinations[t]);
    return list;
}

constexpr std::array<Layout, TB_COMBINATIONS> layouts = make_layouts();

// Material as a key: the non-king men (1 .. 10, white pawn .. black queen)
// of at most three, in falling order, as digits of base 11 (0 = none).
constexpr int MATERIAL_DIGITS = 11;
constexpr int MATERIAL_KEYS = MATERIAL_DIGITS * MATERIAL_DIGITS * MATERIAL_DIGITS;
constexpr int MAX_TABLE_MEN = TB_MAX_MEN - 2;  // men besides the kings

// Key of counts (white P N B R Q, then black), or -1 when they hold more men
// than any table or a negative count.
constexpr int material_key(const int* counts) {
    int key = 0, men = 0;
    for (int kind = 10; kind >= 1; --kind) {
        const int n = counts[kind - 1];
        if (n < 0 || men + n > MAX_TABLE_MEN) return -1;
        for (int i = 0; i < n; ++i) key = key * MATERIAL_DIGITS + kind;
        men += n;
    }
    for (; men < MAX_TABLE_MEN; ++men) key *= MATERIAL_DIGITS;
    return key;
}

// Signed combination of each material key (see tb_find_material).
constexpr std::array<int8_t, MATERIAL_KEYS> make_material_table() {
    std::array<int8_t, MATERIAL_KEYS> table{};
    for (int t = TB_COMBINATIONS - 1; t >= 1; --t) {
        const TbCombination& c = tb_combinations[t];
        int same[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, exchanged[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 2 && c.first[i]; ++i) {
            ++same[c.first[i] - 1];
            ++exchanged[c.first[i] + 4];
        }
        if (c.second[0]) {
            ++same[c.second[0] + 4];
            ++exchanged[c.second[0] - 1];
        }
        table[material_key(exchanged)] = static_cast<int8_t>(-t);
        table[material_key(same)] = static_cast<int8_t>(t);  // symmetric tables stay positive
    }
    return table;
}

constexpr std::array<int8_t, MATERIAL_KEYS> material_table = make_material_table();

// Code of square s among the squares of its domain that `placed` leaves free.
inline int skip_code(int s, uint64_t placed, int domain_start) {
    uint64_t below = (s == 0) ? 0 : (placed & ((uint64_t{1} << s) - 1));
    return s - domain_start - __builtin_popcountll(below);
}

// The code-th free square of a domain starting at domain_start.
inline int free_square(int code, uint64_t placed, int domain_start) {
    int s = code + domain_start;
    uint64_t rest = placed;
    while (rest) {
        int p = __builtin_ctzll(rest);
        rest &= rest - 1;
        if (p < domain_start) continue;
        if (p <= s)
            ++s;
        else
            break;
    }
    return s;
}

inline uint64_t pair_code(int x, int y) {  // x < y
    return static_cast<uint64_t>(y) * static_cast<uint64_t>(y - 1) / 2 + static_cast<uint64_t>(x);
}

void pair_decode(uint64_t code, int* x, int* y) {
    int b = 1;
    while (pair_code(0, b + 1) <= code) ++b;
    *y = b;
    *x = static_cast<int>(code - pair_code(0, b));
}

// Applies the symmetries that bring a position into its table's canonical
// region.  Returns true when a second arrangement of the same position is
// canonical too (pawnless: both kings on a1-h8; pawns: two leading pawns that
// stay on a-d when mirrored); `other` then receives it.
bool normalize(int table, int* sq, int* other) {
    const Layout& l = layouts[table];
    const int n = l.men.count;
    if (tb_combinations[table].has_pawns) {
        // Mirror the files so that the lowest leading pawn stands on a-d.
        const Item& lead = l.item[0];
        int low = sq[lead.man[0]];
        if (lead.kind == LEAD_PAIR && sq[lead.man[1]] < low) low = sq[lead.man[1]];
        if (file_of_sq(low) > 3)
            for (int m = 0; m < n; ++m) sq[m] ^= 7;
        if (lead.kind != LEAD_PAIR) return false;
        int a = sq[lead.man[0]] ^ 7, b = sq[lead.man[1]] ^ 7;
        if (file_of_sq(a < b ? a : b) > 3) return false;
        for (int m = 0; m < n; ++m) other[m] = sq[m] ^ 7;
        return true;
    }
    // Bring the first king into a1-d1-d4 and, on the diagonal, the second
    // king into a1-h1-h8.
    int flip = 0;
    if (file_of_sq(sq[0]) > 3) flip |= 7;
    if (rank_of_sq(sq[0]) > 3) flip |= 56;
    if (flip)
        for (int m = 0; m < n; ++m) sq[m] ^= flip;
    if (rank_of_sq(sq[0]) > file_of_sq(sq[0]) ||
        (rank_of_sq(sq[0]) == file_of_sq(sq[0]) && rank_of_sq(sq[1]) > file_of_sq(sq[1])))
        for (int m = 0; m < n; ++m) sq[m] = flip_diagonal(sq[m]);
    if (rank_of_sq(sq[0]) != file_of_sq(sq[0]) || rank_of_sq(sq[1]) != file_of_sq(sq[1])) return false;
    for (int m = 0; m < n; ++m) other[m] = flip_diagonal(sq[m]);
    return true;
}

// Index of a canonical arrangement.
uint64_t raw_index(int table, const int* sq) {
    const Layout& l = layouts[table];
    uint64_t index = 0, placed = 0;
    for (int i = 0; i < l.item_count; ++i) {
        const Item& it = l.item[i];
        int a = sq[it.man[0]];
        uint64_t code = 0;
        switch (it.kind) {
        case KING_PAIR: {
            int c = king_pairs.code[a][sq[it.man[1]]];
            code = c < 0 ? 0 : static_cast<uint64_t>(c);
            placed |= uint64_t{1} << sq[it.man[1]];
            break;
        }
        case LEAD_PAWN: code = static_cast<uint64_t>((rank_of_sq(a) - 1) * 4 + file_of_sq(a)); break;
        case LEAD_PAIR: {
            int b = sq[it.man[1]];
            if (a > b) std::swap(a, b);
            code = pair_code(a - 8, b - 8);
            placed |= uint64_t{1} << b;
            break;
        }
        case PAWN: code = static_cast<uint64_t>(skip_code(a, placed, 8)); break;
        case MAN: code = static_cast<uint64_t>(skip_code(a, placed, 0)); break;
        case MAN_PAIR: {
            int b = sq[it.man[1]];
            if (a > b) std::swap(a, b);
            code = pair_code(skip_code(a, placed, 0), skip_code(b, placed, 0));
            placed |= uint64_t{1} << b;
            break;
        }
        }
        placed |= uint64_t{1} << a;
        if (code >= it.radix) code = it.radix - 1;  // only for impossible inputs
        index = index * it.radix + code;
    }
    return index;
}

uint64_t index_from_lists(int table, const int* first, const int* second, int invert) {
    const TbCombination& c = tb_combinations[table];
    const int flip = invert ? 56 : 0;
    int sq[TB_MAX_MEN];
    int m = 0;
    sq[m++] = (first[TB_KING_SLOT] & 63) ^ flip;
    sq[m++] = (second[TB_KING_SLOT] & 63) ^ flip;
    int used[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 2 && c.first[i]; ++i) {
        int t = c.first[i];
        sq[m++] = (first[(t - 1) * 3 + used[t]++] & 63) ^ flip;
    }
    if (c.second[0]) sq[m++] = (second[(c.second[0] - 1) * 3] & 63) ^ flip;
    int other[TB_MAX_MEN];
    normalize(table, sq, other);
    return raw_index(table, sq);
}

}  // namespace

int tb_find_name(const char* name) {
    for (int t = 0; t < TB_COMBINATIONS; ++t)
        if (std::strcmp(tb_combinations[t].name, name) == 0) return t;
    return -1;
}

int tb_find_material(const int* counts) {
    const int key = material_key(counts);
    return key < 0 ? 0 : material_table[key];
}

const TbPosition& tb_men(int table) { return layouts[table].men; }

uint64_t tb_index(int table, const int* first_list, const int* second_list, int invert) {
    return index_from_lists(table, first_list, second_list, invert);
}

uint64_t tb_index_of(int table, const TbPosition& pos) {
    int sq[TB_MAX_MEN], other[TB_MAX_MEN];
    for (int m = 0; m < pos.count; ++m) sq[m] = pos.man[m].square;
    normalize(table, sq, other);
    return raw_index(table, sq);
}

int tb_all_indices(int table, const TbPosition& pos, uint64_t* out) {
    int sq[TB_MAX_MEN], other[TB_MAX_MEN];
    for (int m = 0; m < pos.count; ++m) sq[m] = pos.man[m].square;
    const bool two = normalize(table, sq, other);
    out[0] = raw_index(table, sq);
    if (!two) return 1;
    out[1] = raw_index(table, other);
    return out[1] == out[0] ? 1 : 2;
}

bool tb_decode(int table, uint64_t index, TbPosition* pos) {
    const TbCombination& c = tb_combinations[table];
    const Layout& l = layouts[table];
    if (index >= c.size) return false;
    uint64_t code[TB_MAX_MEN];
    for (int i = l.item_count - 1; i >= 0; --i) {
        code[i] = index % l.item[i].radix;
        index /= l.item[i].radix;
    }
    *pos = l.men;
    uint64_t placed = 0;
    for (int i = 0; i < l.item_count; ++i) {
        const Item& it = l.item[i];
        int a = 0, b = -1;
        switch (it.kind) {
        case KING_PAIR:
            a = king_pairs.first[code[i]];
            b = king_pairs.second[code[i]];
            break;
        case LEAD_PAWN: a = 8 + static_cast<int>(code[i] / 4) * 8 + static_cast<int>(code[i] % 4); break;
        case LEAD_PAIR: {
            int x, y;
            pair_decode(code[i], &x, &y);
            a = x + 8;
            b = y + 8;
            break;
        }
        case PAWN: a = free_square(static_cast<int>(code[i]), placed, 8); break;
        case MAN: a = free_square(static_cast<int>(code[i]), placed, 0); break;
        case MAN_PAIR: {
            int x, y;
            pair_decode(code[i], &x, &y);
            a = free_square(x, placed, 0);
            b = free_square(y, placed, 0);
            break;
        }
        }
        pos->man[it.man[0]].square = static_cast<int8_t>(a);
        placed |= uint64_t{1} << a;
        if (b >= 0) {
            pos->man[it.man[1]].square = static_cast<int8_t>(b);
            placed |= uint64_t{1} << b;
        }
    }
    return true;
}
