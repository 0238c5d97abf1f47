#include "platform/BackgroundJob.h"

#include <system_error>

namespace plat {

BackgroundJob::BackgroundJob(std::function<void()> work) : work_(std::move(work)) {
    try {
        thread_ = std::thread([this] { work_(); });
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here and now.
        work_();
    }
}

BackgroundJob::~BackgroundJob() { Wait(); }

void BackgroundJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace plat
