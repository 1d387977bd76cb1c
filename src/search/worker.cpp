#include "search/worker.h"

Worker main_worker;
Position& main_position = main_worker;
Evaluation& main_evaluation = main_worker;
OrderingHints& main_hints = main_worker;
