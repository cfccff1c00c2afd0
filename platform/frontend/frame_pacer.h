#pragma once

namespace plat::frontend {

// Paces fixed-step frames to the wall clock: frame time still advances by exactly one step per
// frame; this only says when the next frame is due. A frontend that falls far behind (a stall,
// a debugger) starts afresh instead of racing to catch up.
class FramePacer {
public:
    // Wall-clock seconds from a steady clock.
    static double now();

    explicit FramePacer(double start) : due_(start) {}
    // Seconds to wait before the next frame; 0 when it is due.
    double untilDue(double now) const { return due_ > now ? due_ - now : 0; }
    // A frame ran at `now` at `fps` frames a second.
    void ran(double now, int fps);

    static constexpr double kMaxLag = 0.25;

private:
    double due_;
};

// SIGINT and SIGTERM ask the frontend to end cleanly instead of killing the process.
void installStopSignals();
bool stopRequested();
void requestStop();

}  // namespace plat::frontend
