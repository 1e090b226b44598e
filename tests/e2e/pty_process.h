// SPDX-License-Identifier: MIT
// A child process whose controlling terminal is the slave side of a fresh
// pseudo-terminal; the parent keeps the master side.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/unique_fd.h"

namespace tav::e2e {

enum class StdinSource { Pty, DevNull };

struct ExitStatus {
  bool exited = false;
  int code = 0;
  int signal = 0;

  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

struct SpawnRequest {
  // argv[0] without a slash is looked up in the PATH given in environment.
  std::vector<std::string> argv;
  std::filesystem::path working_directory;
  // The child's whole environment, as NAME=value strings.
  std::vector<std::string> environment;
  int cols = 80;
  int rows = 24;
  StdinSource stdin_source = StdinSource::Pty;
  // Empty: standard error is the pty like standard output. Otherwise the file
  // is created (or truncated) and the child's standard error goes there.
  std::filesystem::path stderr_path;
};

class PtyProcess {
  public:
  // Returns once the child has exec'd. Throws std::system_error when the pty
  // cannot be made or the program cannot be started (not found, not
  // executable, bad working directory).
  explicit PtyProcess(const SpawnRequest& request);
  // Kills the child with SIGKILL if it has not been reaped, and reaps it.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return m_pid; }
  // Non-blocking; -1 once the master has been closed.
  int master_fd() const { return m_master.get(); }
  // Becomes readable when the child exits; -1 where the kernel has no pidfd,
  // in which case the owner must poll try_reap().
  int exit_fd() const { return m_pidfd.get(); }

  bool running() const { return !m_status; }
  const std::optional<ExitStatus>& exit_status() const { return m_status; }
  // Reaps the child if it has exited, without blocking.
  const std::optional<ExitStatus>& try_reap();

  // Sends sig to the child only, and only while it has not been reaped (so
  // the pid cannot have been reused).
  bool signal(int sig);
  void set_window_size(int cols, int rows);
  void close_master() { m_master.reset(); }

  private:
  UniqueFd m_master;
  UniqueFd m_pidfd;
  pid_t m_pid = -1;
  std::optional<ExitStatus> m_status;
};

// utime + stime from /proc/PID/stat, covering every thread of the process.
std::optional<std::uint64_t> read_cpu_ticks(pid_t pid);
// Voluntary plus involuntary context switches, summed over the process's
// threads (/proc/PID/status alone counts only the main thread).
std::optional<std::uint64_t> read_context_switches(pid_t pid);

}
