// SPDX-License-Identifier: MIT
// What /proc tells about a running process: its peak memory and the time it
// has spent on a CPU.
#pragma once

#include <cstdint>

namespace tav::bench {

// VmHWM from /proc/PID/status, in kB; 0 if it cannot be read.
long peak_memory_kb(int pid);

// Time the process has run on a CPU, summed over its threads, in
// nanoseconds (/proc/PID/task/*/schedstat); 0 if it cannot be read. Unlike a
// wall-clock time it leaves out waiting for a CPU, so it tells a change in
// the work done apart from a busy machine.
std::uint64_t cpu_ns(int pid);

// Minor page faults of the process so far (/proc/PID/stat); 0 if unknown.
long minor_faults(int pid);

}
