// Child processes of the benchmarks, run to their end: wall time, peak
// resident memory and, when asked for, what they wrote to standard output
// (else it is thrown away, as standard error always is).
// The peak the kernel reports for a child started from a large process
// includes that process's size at the start (the child runs in its memory
// until it execs): measure peaks from a small process, as PeakOf does.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace upbench {

struct ChildRun {
    bool ok = false;      // started and exited with code 0
    double seconds = 0;   // wall time from spawn to exit
    std::chrono::steady_clock::time_point spawned;  // just before the spawn
    double peakMB = 0;    // peak resident memory (see above)
    std::string output;   // standard output, with captureOutput
};

inline ChildRun RunChild(const std::vector<std::string>& args, bool captureOutput = false) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    int out[2] = {-1, -1};
    if (captureOutput && pipe(out) == 0) {
        posix_spawn_file_actions_adddup2(&io, out[1], 1);
        posix_spawn_file_actions_addclose(&io, out[0]);
    } else {
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    auto t0 = std::chrono::steady_clock::now();
    run.spawned = t0;
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (out[1] >= 0) close(out[1]);
    if (out[0] >= 0) {
        char buf[4096];
        for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, size_t(n));
        close(out[0]);
    }
    if (rc != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace upbench
