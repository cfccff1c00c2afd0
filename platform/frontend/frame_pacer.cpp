/*
 * Keeps a running due time for frames, and turns SIGINT and SIGTERM into a flag that stopRequested
 * reports.
 */
#include "platform/frontend/frame_pacer.h"

#include <chrono>
#include <signal.h>

namespace plat::frontend {
namespace {
volatile sig_atomic_t g_stop = 0;
extern "C" void onStopSignal(int) { g_stop = 1; }
}  // namespace

double FramePacer::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void FramePacer::ran(double now, int fps) {
    const double step = 1.0 / (fps > 0 ? fps : 24);
    due_ += step;
    // Too far behind, the schedule restarts from now, so missed frames are not all made up in a
    // burst.
    if (now - due_ > kMaxLag) due_ = now + step;
}

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool stopRequested() { return g_stop != 0; }
void requestStop() { g_stop = 1; }

}  // namespace plat::frontend
