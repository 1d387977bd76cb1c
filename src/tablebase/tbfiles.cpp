/*
 * Keeps one open file for each combination and side, and answers single values from them through
 * an optional block cache that lives in a buffer handed in by the caller. register_files closes
 * everything and then opens tables from a list of directories. read_value checks the request, then
 * either reads one byte directly or finds the block through hash chains, loading it into a free
 * entry or the entry used longest ago. A read failure closes only that file and drops its cache
 * entries. Public methods take mutex_, while close_locked, registered_locked and give_up expect it
 * to be held already.
 */
#include "tablebase/tbfiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "log/debug_log.h"

// A cache entry: this header, then one block of a file at DATA_OFFSET.
struct TablebaseFiles::EntryHead {
    // table * 2 + side gives each of the two files of a table its own key.
    int32_t key;     // table * 2 + side, -1 when free
    uint32_t block;  // block number in the file
    // Stamps come from cache_clock_, which rises on every hit and every fill, so the smallest
    // stamp marks the entry used longest ago.
    uint32_t stamp;  // last use, for replacing the oldest entry
    int32_t next;    // next entry of the same hash chain, -1 at the end
    int32_t length;  // valid bytes of the block
};

namespace {

// Block data starts 64 bytes into an entry, leaving room for EntryHead (checked in head_of).
constexpr int DATA_OFFSET = 64;
static_assert(DATA_OFFSET + TB_BLOCK_BYTES <= TB_CACHE_ENTRY_BYTES, "entry holds a block");

// Reads `length` bytes at `offset` of an open file: "" when they were read,
// else what went wrong.
std::string read_bytes(std::FILE* file, uint64_t offset, unsigned char* out, std::size_t length) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return "seek failed";
    const std::size_t got = std::fread(out, 1, length, file);
    if (got == length) return "";
    // A short read without the file's error flag set means the file ended before the requested
    // bytes.
    return std::ferror(file) ? "read error" : "file broken";
}

bool regular_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string trimmed(const char* begin, const char* end) {
    while (begin < end && static_cast<unsigned char>(*begin) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= ' ') --end;
    return std::string(begin, end);
}

}  // namespace

TablebaseFiles::~TablebaseFiles() {
    for (auto& pair : files_)
        for (TableFile& tf : pair)
            if (tf.file) std::fclose(tf.file);
}

int TablebaseFiles::hash_slot(int key, uint32_t block) {
    // The multiplication wraps in 32-bit unsigned arithmetic before the remainder picks one of
    // HASH_SLOTS chains.
    return static_cast<int>((static_cast<uint32_t>(key) * 2654435761u + block * 40503u) % HASH_SLOTS);
}

TablebaseFiles::EntryHead* TablebaseFiles::head_of(int entry) const {
    static_assert(sizeof(EntryHead) <= DATA_OFFSET, "entry header fits");
    return reinterpret_cast<EntryHead*>(cache_ + static_cast<std::size_t>(entry) * TB_CACHE_ENTRY_BYTES);
}

unsigned char* TablebaseFiles::data_of(int entry) const {
    return cache_ + static_cast<std::size_t>(entry) * TB_CACHE_ENTRY_BYTES + DATA_OFFSET;
}

// Marks every entry free and empties every chain; with cache_count_ 0 only the slot heads are
// reset.
void TablebaseFiles::clear_cache() {
    for (int s = 0; s < HASH_SLOTS; ++s) hash_head_[s] = -1;
    for (int e = 0; e < cache_count_; ++e) {
        EntryHead* h = head_of(e);
        h->key = -1;
        h->next = -1;
        h->stamp = 0;
    }
    cache_clock_ = 0;
}

void TablebaseFiles::unlink_entry(int entry) {
    EntryHead* h = head_of(entry);
    if (h->key < 0) return;
    // Walks the chain that the entry's key and block hash to, so key and block must still hold the
    // values the entry was linked under.
    int32_t* link = &hash_head_[hash_slot(h->key, h->block)];
    while (*link != -1 && *link != entry) link = &head_of(*link)->next;
    if (*link == entry) *link = h->next;
    h->key = -1;
}

// Tries the name variants of one table file in one directory.
bool TablebaseFiles::register_one(const std::string& dir, int table, int side) {
    const TbCombination& c = tb_combinations[table];
    std::string base = dir;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    base += c.name;
    // Side 0 looks for ".nbw" and side 1 for ".nbb".
    const char* suffix = side ? "nbb" : "nbw";
    std::string plain = base + "." + suffix;
    if (!regular_file(plain)) {
        // A compressed ".emd" variant is only logged, and the table counts as absent.
        for (const std::string& packed : {plain + ".emd", base + suffix + ".emd"})
            if (regular_file(packed)) {
                debug_log("TB: %s is compressed (DATACOMP), which this engine cannot read - skipped\n", packed.c_str());
                break;
            }
        return false;
    }
    std::FILE* f = std::fopen(plain.c_str(), "rb");
    if (!f) {
        debug_log("TB: %s cannot be opened (%s) - skipped\n", plain.c_str(), std::strerror(errno));
        return false;
    }
    // A file of another length is no table of this name (cut short, or
    // another format): it is left out, and the engine plays on without it.
    const long length = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    if (length < 0 || static_cast<uint64_t>(length) != c.size) {
        std::fclose(f);
        const std::string text = "table " + plain + (length < 0 ? " cannot be read" : " corrupted") + " (" +
                                 std::to_string(length) + " bytes, " + std::to_string(c.size) +
                                 " expected); the engine plays on without it";
        debug_log("TB: %s\n", text.c_str());
        if (report_) report_(text);
        return false;
    }
    // The handle stays open for later reads until close_locked, give_up or the destructor closes
    // it.
    files_[table][side].file = f;
    files_[table][side].path = plain;
    return true;
}

void TablebaseFiles::close_locked() {
    for (auto& pair : files_)
        for (TableFile& tf : pair) {
            if (tf.file) std::fclose(tf.file);
            tf.file = nullptr;
            tf.path.clear();
        }
    // The cache is emptied as well, because its entries belong to files that are now closed.
    clear_cache();
}

void TablebaseFiles::close_files() {
    const std::lock_guard<std::mutex> lock(mutex_);
    close_locked();
}

int TablebaseFiles::register_files(const char* path) {
    const std::lock_guard<std::mutex> lock(mutex_);
    close_locked();
    if (!path) return 0;
    int highest = 0;
    const char* p = path;
    while (true) {
        const char* end = p;
        while (*end && *end != ',' && *end != ';') ++end;
        std::string dir = trimmed(p, end);
        if (!dir.empty()) {
            for (int table = 1; table < TB_COMBINATIONS; ++table)
                for (int side = 0; side < 2; ++side)
                    if (!files_[table][side].file && register_one(dir, table, side) && table > highest) highest = table;
        }
        if (!*end) break;
        p = end + 1;
    }
    // Maps the highest combination number to men: for example, highest 35 gives 4, 36 or more
    // gives 5, and nothing registered gives 0.
    return highest >= 36 ? 5 : highest >= 6 ? 4 : highest >= 1 ? 3 : 0;
}

bool TablebaseFiles::registered_locked(int table, int side) const {
    return table > 0 && table < TB_COMBINATIONS && (side == 0 || side == 1) && files_[table][side].file != nullptr;
}

bool TablebaseFiles::registered(int table, int side) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return registered_locked(table, side);
}

std::string TablebaseFiles::registered_path(int table, int side) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return registered_locked(table, side) ? files_[table][side].path : std::string();
}

int8_t TablebaseFiles::read_value(int table, int side, uint64_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // An unregistered table or an index beyond the table's size returns TB_VALUE_BROKEN without
    // touching any file.
    if (!registered_locked(table, side) || index >= tb_combinations[table].size) return TB_VALUE_BROKEN;
    const TableFile& tf = files_[table][side];
    // Without a cache, each value costs one seek and a one-byte read.
    if (cache_count_ == 0) {
        unsigned char byte = 0;
        const std::string fault = read_bytes(tf.file, index, &byte, 1);
        if (!fault.empty()) return give_up(table, side, fault);
        return static_cast<int8_t>(byte);
    }
    const int key = table * 2 + side;
    // The index splits as block * TB_BLOCK_BYTES + offset.
    const uint32_t block = static_cast<uint32_t>(index / TB_BLOCK_BYTES);
    const int offset = static_cast<int>(index % TB_BLOCK_BYTES);
    const int slot = hash_slot(key, block);
    for (int e = hash_head_[slot]; e != -1; e = head_of(e)->next) {
        EntryHead* h = head_of(e);
        if (h->key == key && h->block == block) {
            // A hit refreshes the entry's stamp, which keeps it from being chosen as the next
            // victim.
            h->stamp = ++cache_clock_;
            ++cache_hit_count_;
            return static_cast<int8_t>(data_of(e)[offset]);
        }
    }
    // Miss: take a free entry or the one used longest ago.
    int victim = 0;
    // The scan stops at the first free entry; otherwise it keeps the lowest stamp seen.
    // cache_count_ is above 0 here, so entry 0 is a valid start.
    for (int e = 0; e < cache_count_; ++e) {
        if (head_of(e)->key < 0) {
            victim = e;
            break;
        }
        if (head_of(e)->stamp < head_of(victim)->stamp) victim = e;
    }
    // Unlinking before the read keeps the old chain from pointing at an entry whose data is being
    // overwritten.
    unlink_entry(victim);
    uint64_t start = static_cast<uint64_t>(block) * TB_BLOCK_BYTES;
    // The last block of a table may be short; length records how many of its bytes are real.
    uint64_t left = tb_combinations[table].size - start;
    int length = left < TB_BLOCK_BYTES ? static_cast<int>(left) : TB_BLOCK_BYTES;
    const std::string fault = read_bytes(tf.file, start, data_of(victim), static_cast<std::size_t>(length));
    if (!fault.empty()) return give_up(table, side, fault);  // the victim stays free
    EntryHead* h = head_of(victim);
    h->key = key;
    h->block = block;
    h->length = length;
    h->stamp = ++cache_clock_;
    // The filled entry goes to the head of its chain, so recently loaded blocks are found first.
    h->next = hash_head_[slot];
    hash_head_[slot] = victim;
    return static_cast<int8_t>(data_of(victim)[offset]);
}

// Runs under the lock taken by read_value. Clearing the path and handle makes registered report
// false from then on.
int8_t TablebaseFiles::give_up(int table, int side, const std::string& fault) {
    TableFile& tf = files_[table][side];
    const std::string text = "table " + tf.path + " cannot be read (" + fault + "); the engine plays on without it";
    std::fclose(tf.file);
    tf.file = nullptr;
    tf.path.clear();
    const int key = table * 2 + side;
    for (int e = 0; e < cache_count_; ++e)
        if (head_of(e)->key == key) unlink_entry(e);
    debug_log("TB: %s\n", text.c_str());
    if (report_) report_(text);
    return TB_VALUE_BROKEN;
}

void TablebaseFiles::set_failure_report(std::function<void(const std::string&)> report) {
    const std::lock_guard<std::mutex> lock(mutex_);
    report_ = std::move(report);
}

int TablebaseFiles::use_cache(void* buffer, int32_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A null buffer or fewer than 32 bytes turns the cache off, and reads go back to single bytes.
    if (!buffer || size < 32) {
        cache_ = nullptr;
        cache_count_ = 0;
        clear_cache();
        return 0;
    }
    cache_ = static_cast<unsigned char*>(buffer);
    // Bytes beyond the last whole entry go unused. A size below TB_CACHE_ENTRY_BYTES gives 0
    // entries, which also means uncached reads.
    cache_count_ = size / TB_CACHE_ENTRY_BYTES;
    clear_cache();
    return 1;
}

int TablebaseFiles::allocate_cache(int32_t size) {
    std::vector<unsigned char> fresh;
    try {
        fresh.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for it: the files stay as they are (without a cache they read single bytes)
    }
    // use_cache runs before the swap, so the old buffer is no longer referenced when it is freed.
    // A size of 0 or less leaves an empty vector, which use_cache turns down with 0.
    const int used = use_cache(fresh.data(), size);
    owned_cache_.swap(fresh);  // a buffer allocated before leaves with `fresh`: it is no longer in use
    return used;
}

int TablebaseFiles::cache_entries() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return cache_count_;
}

uint64_t TablebaseFiles::cache_hits() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return cache_hit_count_;
}
