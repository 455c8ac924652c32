#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace tarvolen {

// Whether long work on tasks side by side is to stop, of a check that only the thread
// which made this may make (a progress window's Cancel, which may also answer true
// only once): that thread asks it whenever its own task asks, and every task sees
// from then on what it answered. A SideBySide runs one task of each round on the
// calling thread; under one that does not, the others stop only once that thread asks
// between the tasks.
class StopAcrossTasks {
  public:
    explicit StopAcrossTasks(std::function<bool()> asked)
        : asked_(std::move(asked)), caller_(std::this_thread::get_id()) {}
    StopAcrossTasks(const StopAcrossTasks&) = delete;
    StopAcrossTasks& operator=(const StopAcrossTasks&) = delete;

    bool operator()() const {
        if (asked_ && std::this_thread::get_id() == caller_ && asked_())
            stopped_.store(true, std::memory_order_relaxed);
        return stopped_.load(std::memory_order_relaxed);
    }

  private:
    std::function<bool()> asked_;
    std::thread::id caller_;
    mutable std::atomic<bool> stopped_ = false;
};

}  // namespace tarvolen
