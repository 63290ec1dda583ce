#include "tools/builder/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace parallel {

namespace {

std::atomic<int> chosen{0};

} // namespace

void setThreads(int threads) {
    chosen = std::max(threads, 0);
}

int threads() {
    if (chosen > 0)
        return chosen;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void forEach(std::size_t count, const std::function<void(std::size_t)> &work) {
    const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(threads()), count);
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    // Small batches taken in turn: works differ a lot in cost (a quatrain, a long 排律). A few
    // works make batches of one, so that every thread has some.
    const std::size_t batch = std::clamp<std::size_t>(count / (workers * 8), 1, 64);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    const auto run = [&] {
        while (!failed) {
            const std::size_t from = next.fetch_add(batch);
            if (from >= count)
                return;
            try {
                for (std::size_t i = from; i < std::min(count, from + batch); ++i)
                    work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(errorMutex);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (std::size_t k = 1; k < workers; ++k) {
        try {
            pool.emplace_back(run);
        } catch (const std::system_error &) {
            break; // no more threads to be had: those running finish the work
        }
    }
    run();
    for (std::thread &thread : pool)
        thread.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace parallel
