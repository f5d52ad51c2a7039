// Stopping a service on SIGTERM or SIGINT: the signals are taken by one
// watcher thread, which stops the server cleanly.
#pragma once
#include "loopback_service.h"

namespace orvane {

// Blocks SIGTERM and SIGINT in the calling thread and in every thread created
// after it. Call first thing in main, before any thread exists.
void block_stop_signals();

// Runs the service until SIGTERM or SIGINT arrives, then stops it cleanly.
// block_stop_signals() must have been called. Returns the signal number.
int run_until_stop_signal(LoopbackService& service);

}  // namespace orvane
