#pragma once

// How many runs of one command (`gerar -e 1,2,3`, `-e todas`) go at a time.
//
// The embedded engine serves one process and runs its work there: one after another. A
// server takes one connection per run, in parallel, as many at a time as there are
// cores; but a server whose connections share one page cache that cannot hold the
// database (Firebird's SuperServer with its default 2,048 pages) has the runs' scans of the
// journal evict each other's pages: three entities in parallel were measured 1.2 times
// slower than one after another there. Such a server gets its runs one after another.

#include <QString>
#include <optional>

#include "app/Firebird.h"

namespace kumba {

struct ParallelRuns {
    int workers = 1;
    // Why the runs go one after another although a server could take them in parallel
    // (empty otherwise), for the command's summary.
    QString reason;
};

ParallelRuns planParallelRuns(bool server, bool sequentialAsked, int runs, int cores,
                              const std::optional<fb::Attachment::Cache>& cache);

}  // namespace kumba
