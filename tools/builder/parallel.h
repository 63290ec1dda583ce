#pragma once

#include <cstddef>
#include <functional>

// The builder's per-work steps that depend on nothing but the work (its genre and category,
// its rhymes) run on every core; each writes only its own work's slot, so what is gathered
// afterwards in id order is the same whatever the number of threads.
namespace parallel {

// How many threads forEach uses: set (from 1) for one build, else 0 for one a core.
void setThreads(int threads);
int threads();

// Calls work(i) for every i in [0, count), spread over threads() threads, and returns when
// all are done. The first exception a call throws is thrown again here, after the others
// have stopped.
void forEach(std::size_t count, const std::function<void(std::size_t)> &work);

} // namespace parallel
