/*
 * Decides how many runs go at once. Only a server, with at least two runs, two cores and no
 * request for sequential runs, goes parallel, with min(cores, runs) workers, unless its shared
 * page cache is known too small.
 */
#include "generation/ParallelRuns.h"

#include <algorithm>

namespace kumba {

ParallelRuns planParallelRuns(bool server, bool sequentialAsked, int runs, int cores,
                              const std::optional<fb::Attachment::Cache>& cache) {
    ParallelRuns plan;
    if (!server || sequentialAsked || runs < 2 || cores < 2) return plan;
    // An unknown answer from holdsDatabase counts as holding the database, so only a cache known
    // too small keeps one worker.
    if (cache && cache->shared && !cache->holdsDatabase().value_or(true)) {
        plan.reason = QStringLiteral(
                          "o cache do servidor, de %1 páginas, não comporta a base, "
                          "de %2 páginas: em paralelo as entidades disputariam o cache")
                          .arg(cache->buffers)
                          .arg(cache->pages);
        return plan;
    }
    plan.workers = std::min(cores, runs);
    return plan;
}

}  // namespace kumba
