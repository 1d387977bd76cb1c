// Table files: registration, the block cache and reading one value.
//
// A table file is the plain array of its signed bytes, one per index (see
// docs/tablebase-format.md).  Files are read in blocks of 8192 bytes through
// the cache handed over by tb_set_cache (or allocated by allocate_cache);
// without a cache single bytes are read straight from the file.
//
// The registered files, the cache and its counters belong to one
// TablebaseFiles object, the engine's (search/engine.h), guarded by its
// mutex: several search threads may probe at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tablebase/tbindex.h"

// ---- constants --------------------------------------------------------------
constexpr int TB_BLOCK_BYTES = 8192;        // bytes of a file held by one cache entry
constexpr int TB_CACHE_ENTRY_BYTES = 8260;  // cache entry: header and one block
constexpr int8_t TB_VALUE_BROKEN = -128;    // stored for indices that are no legal position
constexpr int8_t TB_VALUE_UNKNOWN = -127;   // stored when the table cannot tell

// ---- the files and their cache ------------------------------------------------------
class TablebaseFiles {
  public:
    TablebaseFiles() {
        for (int32_t& head : hash_head_) head = -1;
    }
    ~TablebaseFiles();  // closes the files; a cache buffer handed over is not touched
    TablebaseFiles(const TablebaseFiles&) = delete;
    TablebaseFiles& operator=(const TablebaseFiles&) = delete;

    // Closes the registered files and registers every table file found in
    // the directories of `path` (separated by ',' or ';').  Compressed
    // ".emd" files are reported in the debug log and skipped.  A present
    // file of the wrong length ends the program with status 1.  Returns the
    // largest number of men registered (0, 3, 4 or 5).
    int register_files(const char* path);
    // Closes every registered file; nothing stays registered.
    void close_files();
    // Whether the file of a combination and side to move (0 first side, 1
    // second side) is registered.
    bool registered(int table, int side) const;
    // Path of a registered file ("" when none).
    std::string registered_path(int table, int side) const;
    // Stored value at `index`; TB_VALUE_BROKEN for an unregistered file or
    // an index outside it.  A file that fails to read (truncated, replaced
    // or gone since it was registered) is given up: it is closed and no
    // longer registered, the debug log and the failure report (below) say
    // so, and the read answers TB_VALUE_BROKEN, so that the probe misses and
    // the game goes on.
    int8_t read_value(int table, int side, uint64_t index);
    // Where the text about a table given up goes (the front end's user);
    // called with the files' mutex held, on the thread that read.
    void set_failure_report(std::function<void(const std::string&)> report);
    // Uses `buffer` (`size` bytes, at least 32) as the read cache, divided
    // into entries of TB_CACHE_ENTRY_BYTES; returns 0 when the size is too
    // small.  A null buffer or size below 32 leaves the files uncached.
    int use_cache(void* buffer, int32_t size);
    // use_cache on a buffer of `size` bytes this object allocates and owns;
    // 0 and nothing changed when the memory cannot be had.
    int allocate_cache(int32_t size);
    // Number of cache entries in use, and how many reads hit the cache.
    int cache_entries() const;
    uint64_t cache_hits() const;

  private:
    static constexpr int HASH_SLOTS = 512;  // hash chains of the cache
    struct TableFile {
        std::FILE* file = nullptr;
        std::string path;
    };
    struct EntryHead;

    // The helpers expect the mutex held.
    void close_locked();
    bool registered_locked(int table, int side) const;
    bool register_one(const std::string& dir, int table, int side);
    EntryHead* head_of(int entry) const;
    unsigned char* data_of(int entry) const;
    void clear_cache();
    void unlink_entry(int entry);
    static int hash_slot(int key, uint32_t block);
    int8_t give_up(int table, int side, const std::string& fault);

    mutable std::mutex mutex_;
    TableFile files_[TB_COMBINATIONS][2];
    unsigned char* cache_ = nullptr;          // the buffer in use: handed over, or owned_cache_
    std::vector<unsigned char> owned_cache_;  // the buffer allocate_cache made
    int cache_count_ = 0;                     // entries in it
    uint32_t cache_clock_ = 0;                // stamp of the last use
    uint64_t cache_hit_count_ = 0;
    int32_t hash_head_[HASH_SLOTS];                   // first entry of each chain, -1 when empty
    std::function<void(const std::string&)> report_;  // tells the user about a table given up
};
