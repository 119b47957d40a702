#pragma once
// How many threads draw the viewer's frames. The viewer has 10 ms for a
// frame and wants every one on time rather than the most frames drawn: each
// drawing thread costs a wake-up per frame, and on a busy machine the frame
// waits for the one the system runs last. So the window's size, not the
// machine, sets the number: one thread per quarter of a 1920 x 1080 frame
// (4 at 1920 x 1080, all of them at 3840 x 2160).
#include <cstdint>

// The threads for frames of width x height, at most machineThreads.
int FrameThreadsFor(int width, int height, int machineThreads);

// Sets the drawing threads for frames of that size, unless QUENDLE_THREADS
// names a number (which then stays).
void UseFrameThreadsFor(int width, int height);
