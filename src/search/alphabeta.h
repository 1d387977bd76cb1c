// The node search: alpha-beta with null move, extensions, hash and tablebase
// probes, pre-search at PV nodes, and the cooperative input poll.
#pragma once

#include <cstdint>

#include "search/worker.h"
