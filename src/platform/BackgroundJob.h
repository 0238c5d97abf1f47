#pragma once
#include <functional>
#include <thread>

namespace plat {

// One piece of work on a thread of its own, for work that would stall a
// tick. The work must touch nothing the game thread uses until Wait has
// returned, which hands its results over.
class BackgroundJob {
public:
    explicit BackgroundJob(std::function<void()> work);
    // Waits for the work.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Blocks until the work is done; at once when it already is. Harmless twice.
    void Wait();

private:
    std::function<void()> work_;
    std::thread thread_;
};

}  // namespace plat
