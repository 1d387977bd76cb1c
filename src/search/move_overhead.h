// The time a move costs on the GUI's clock beyond the engine's own stopwatch:
// the GUI's bookkeeping, the pipes, the process waiting for a core.  The
// millisecond limit of a move subtracts it from the move's share, and no
// move is planned to leave less than it on the clock.
#pragma once

#include <cstdint>

// xboard and the adapters between it and the engine: the pauses around the
// move announcements and the centisecond clock reports.
constexpr int64_t XBOARD_MOVE_OVERHEAD_MS = 60;
// The UCI option "Move Overhead": its default, measured in bullet matches
// through fastchess on a loaded machine, and its range.
constexpr int64_t UCI_MOVE_OVERHEAD_MS = 30;
constexpr int64_t MOVE_OVERHEAD_MIN_MS = 0;
constexpr int64_t MOVE_OVERHEAD_MAX_MS = 5000;

struct MoveOverhead {
    int64_t ms = XBOARD_MOVE_OVERHEAD_MS;
};
