// The printer sink: LPT1.PRN, a file or device, or a command fed by a pipe.
#include "console/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/error.h"
#include "console/file_names.h"
#include "console/os_file.h"
#include "console/system.h"

extern char** environ;

namespace warble {
namespace {

enum class SinkKind { File, Command, Pdf };

struct Sink {
  SinkKind kind = SinkKind::File;
  std::string target;  // the path, the command line after "|", or the folder after "pdf:"
};

constexpr std::string_view kPdfPrefix = "pdf:";

// Invariant: fd >= 0 exactly while a file or command job is open, and
// document set exactly while a pdf: job is; pid > 0 while a command job's
// process has not been waited for.
struct Job {
  int fd = -1;
  bool document = false;
  DocumentJob doc;
  pid_t pid = -1;
  int errFd = -1;  // the command's error output, kept for the message
  SinkKind kind = SinkKind::File;
  std::string target;
};
Job g_job;
DocumentJobOpener g_pdfPrinter;

// The sink WARBLE_PRINTER names.
Sink CurrentSink() {
  const char* env = std::getenv("WARBLE_PRINTER");
  Sink sink;
  if (env == nullptr || *env == '\0') {
    sink.target = ResolveFileName("", "LPT1.PRN");
  } else if (*env == '|') {
    sink.kind = SinkKind::Command;
    sink.target = env + 1;
  } else if (std::string_view(env).rfind(kPdfPrefix, 0) == 0) {
    sink.kind = SinkKind::Pdf;
    sink.target = env + kPdfPrefix.size();
    if (sink.target.empty()) sink.target = ".";
  } else {
    sink.target = env;
  }
  return sink;
}

// Device nodes are never created: a missing printer device is a fault, not
// a new file in /dev.
bool IsDevicePath(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

// A printer command must not end the program by quitting early.
void IgnoreSigpipe() {
  static bool done = false;
  if (!done) {
    ::signal(SIGPIPE, SIG_IGN);
    done = true;
  }
}

// The first line of what the command wrote to its error output.
std::string CommandMessage(int errFd) {
  if (errFd < 0) return {};
  char buf[256];
  const ssize_t n = OsPReadFull(errFd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string text(buf, static_cast<std::size_t>(n));
  const auto nl = text.find('\n');
  if (nl != std::string::npos) text.resize(nl);
  return text;
}

// The exit status of a process that has ended (128 + signal).
int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

// Waits for the command and returns its exit status (128 + signal).
int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  return ExitStatus(status);
}

// Milliseconds since some fixed moment, for the printer's deadlines.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Waits at most ms for the command to end. True with its status when it did.
bool ReapWithin(pid_t pid, int ms, int& status) {
  const int64_t deadline = NowMs() + ms;
  for (;;) {
    int raw = 0;
    const pid_t got = ::waitpid(pid, &raw, WNOHANG);
    if (got == pid) {
      status = ExitStatus(raw);
      return true;
    }
    if (got < 0 && errno != EINTR) {
      status = 127;
      return true;
    }
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    ::poll(nullptr, 0, static_cast<int>(std::min<int64_t>(left, 10)));
  }
}

// Ends the command's whole process group (the shell and whatever it
// started): asked to stop first, then made to. Returns its exit status.
int EndCommand(pid_t pid) {
  ::kill(-pid, SIGTERM);
  int status = 0;
  if (ReapWithin(pid, 500, status)) {
    // The shell is gone; what it left running in its group goes too.
    ::kill(-pid, SIGKILL);
    return status;
  }
  ::kill(-pid, SIGKILL);
  return Reap(pid);
}

// Closes everything of the job; a command that still runs is ended when
// kill is set. Returns the command's exit status (0 for a file).
int CloseJob(bool kill) {
  int status = 0;
  if (g_job.fd >= 0) OsClose(g_job.fd);
  g_job.fd = -1;
  if (g_job.pid > 0) {
    status = kill ? EndCommand(g_job.pid) : Reap(g_job.pid);
    g_job.pid = -1;
  }
  return status;
}

// Throws the printer error of errno after closing the job.
[[noreturn]] void FailJob(int savedErrno, const std::string& what) {
  std::string message = CommandMessage(g_job.errFd);
  CloseJob(true);
  if (g_job.errFd >= 0) OsClose(g_job.errFd);
  g_job.errFd = -1;
  const int number =
      (savedErrno == ENOSPC || savedErrno == EDQUOT) && g_job.kind != SinkKind::Command
          ? kErrOutOfPaper
          : kErrDeviceFault;
  if (message.empty()) message = std::strerror(savedErrno);
  throw RuntimeError(number, "printer " + what + ": " + message);
}

// Starts the command with a pipe on its standard input.
void StartCommand(const std::string& command) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) FailJob(errno, "|" + command);
  // The command's messages would scribble over the screen; keep them for
  // the error instead.
  g_job.errFd = OsOpen("/tmp", O_TMPFILE | O_RDWR, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (g_job.errFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, g_job.errFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // A group of its own, so that a command that never ends can be ended with
  // everything it started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  // The command is found on PATH and then beside the program, like every
  // outside command.
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, "PATH=", 5) != 0) env.emplace_back(*e);
  }
  env.push_back("PATH=" + CommandSearchPath());
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int rc =
      posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    FailJob(rc, "|" + command);
  }
  // Writes must not hang on a command that stopped reading: they wait for
  // room in the pipe at most the printer's wait.
  const int fl = ::fcntl(fds[1], F_GETFL);
  if (fl >= 0) ::fcntl(fds[1], F_SETFL, fl | O_NONBLOCK);
  g_job.fd = fds[1];
  g_job.pid = pid;
}

// Throws the error of a command that did not answer within the wait, after
// ending it.
[[noreturn]] void NoAnswer() {
  const std::string name = "|" + g_job.target;
  CloseJob(true);
  if (g_job.errFd >= 0) OsClose(g_job.errFd);
  g_job.errFd = -1;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", PrinterWaitMs() / 1000.0);
  throw RuntimeError(kErrDeviceTimeout,
                     "printer " + name + ": did not answer within " + seconds + " seconds");
}

// Writes all bytes into the command's pipe, waiting for room at most the
// printer's wait each time it is full. False with errno on a failed write;
// a command that takes nothing within the wait did not answer.
bool WriteToCommand(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(g_job.fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{g_job.fd, POLLOUT, 0};
      int rc = 0;
      do {
        rc = ::poll(&p, 1, PrinterWaitMs());
      } while (rc < 0 && errno == EINTR);
      if (rc == 0) NoAnswer();
      continue;
    }
    return false;
  }
  return true;
}

// The name of the sink for messages.
std::string NameOf(SinkKind kind, const std::string& target) {
  if (kind == SinkKind::Command) return "|" + target;
  if (kind == SinkKind::Pdf) return std::string(kPdfPrefix) + target;
  return target;
}

// The file a pdf: job starting now becomes: named after the date and time,
// with a count added when a job of the same second is there already.
std::string PdfJobPath(const std::string& folder) {
  const std::string date = CurrentDateText();  // MM-DD-YYYY
  const std::string time = CurrentTimeText();  // HH:MM:SS
  const std::string stem = folder + "/PRINT-" + date.substr(6, 4) + date.substr(0, 2) +
                           date.substr(3, 2) + "-" + time.substr(0, 2) + time.substr(3, 2) +
                           time.substr(6, 2);
  std::string path = stem + ".pdf";
  struct stat st {};
  for (int n = 2; OsStat(path.c_str(), &st) == 0; ++n)
    path = stem + "-" + std::to_string(n) + ".pdf";
  return path;
}

// Starts a pdf: job in folder through the installed document job.
void StartPdfJob(const std::string& folder, const PrintJobInfo& info) {
  if (!g_pdfPrinter) {
    throw RuntimeError(kErrDeviceFault,
                       "printer pdf:" + folder + ": this program cannot write PDF");
  }
  if (OsMakeDirectories(folder) != 0) FailJob(errno, NameOf(SinkKind::Pdf, folder));
  g_job.doc = g_pdfPrinter(PdfJobPath(folder), info);
  g_job.document = true;
}

// Ends the pdf: job, abandoning its file when finishing fails.
void EndPdfJob(bool finish) {
  DocumentJob doc = std::move(g_job.doc);
  g_job.doc = DocumentJob{};
  g_job.document = false;
  if (!finish) {
    if (doc.Abandon) doc.Abandon();
    return;
  }
  try {
    if (doc.Finish) doc.Finish();
  } catch (...) {
    if (doc.Abandon) doc.Abandon();
    throw;
  }
}

}  // namespace

int PrinterWaitMs() {
  const char* env = std::getenv("WARBLE_PRINTER_WAIT");
  if (env == nullptr || *env == '\0') return kPrinterWaitDefaultMs;
  char* end = nullptr;
  const double seconds = std::strtod(env, &end);
  // Anything but a positive number of seconds is taken as not set.
  if (end == env || *end != '\0' || !(seconds > 0)) return kPrinterWaitDefaultMs;
  return std::max(1, static_cast<int>(std::lround(std::min(seconds, 86400.0) * 1000.0)));
}

void SetPdfPrinter(DocumentJobOpener opener) { g_pdfPrinter = std::move(opener); }

std::string PrinterSinkName() {
  const Sink sink = CurrentSink();
  return NameOf(sink.kind, sink.target);
}

bool PrinterJobOpen() { return g_job.fd >= 0 || g_job.document; }

void PrinterBeginJob(const PrintJobInfo& info) {
  if (PrinterJobOpen()) return;
  IgnoreSigpipe();
  const Sink sink = CurrentSink();
  g_job.kind = sink.kind;
  g_job.target = sink.target;
  if (sink.kind == SinkKind::Pdf) {
    StartPdfJob(sink.target, info);
    return;
  }
  if (sink.kind == SinkKind::Command) {
    StartCommand(sink.target);
    return;
  }
  const int flags = O_WRONLY | O_APPEND | (IsDevicePath(sink.target) ? 0 : O_CREAT);
  const int fd = OsOpen(sink.target.c_str(), flags, 0644);
  if (fd < 0) FailJob(errno, sink.target);
  g_job.fd = fd;
}

void PrinterWrite(std::string_view bytes) {
  if (!PrinterJobOpen()) PrinterBeginJob();
  if (bytes.empty()) return;
  if (g_job.document) {
    try {
      g_job.doc.Write(bytes);
    } catch (...) {
      EndPdfJob(false);
      throw;
    }
    return;
  }
  const bool written = g_job.kind == SinkKind::Command
                           ? WriteToCommand(bytes.data(), bytes.size())
                           : OsWriteAll(g_job.fd, bytes.data(), bytes.size());
  if (!written) FailJob(errno, NameOf(g_job.kind, g_job.target));
}

void PrinterEndJob() {
  if (g_job.document) {
    EndPdfJob(true);
    return;
  }
  if (g_job.fd < 0) return;
  const std::string name = NameOf(g_job.kind, g_job.target);
  if (g_job.kind == SinkKind::File) {
    // Some file systems report a full disk only when the file is closed.
    const int fd = g_job.fd;
    g_job.fd = -1;
    if (OsClose(fd) != 0) FailJob(errno, name);
    return;
  }
  OsClose(g_job.fd);
  g_job.fd = -1;
  int status = 0;
  if (!ReapWithin(g_job.pid, PrinterWaitMs(), status)) NoAnswer();
  g_job.pid = -1;
  std::string message = CommandMessage(g_job.errFd);
  if (g_job.errFd >= 0) OsClose(g_job.errFd);
  g_job.errFd = -1;
  if (status != 0) {
    if (message.empty()) message = "exit status " + std::to_string(status);
    throw RuntimeError(kErrDeviceFault, "printer " + name + ": " + message);
  }
}

void PrinterAbortJob() {
  if (g_job.document) {
    EndPdfJob(false);
    return;
  }
  if (g_job.fd < 0) return;
  CloseJob(true);
  if (g_job.errFd >= 0) OsClose(g_job.errFd);
  g_job.errFd = -1;
}

int PrinterReady(int printer) {
  if (printer != 1) return 0;
  if (PrinterJobOpen()) return -1;
  const Sink sink = CurrentSink();
  if (sink.kind == SinkKind::Pdf) {
    if (!g_pdfPrinter) return 0;
    // The folder takes files, or the nearest folder above it that is there
    // takes the ones the job will make.
    std::string dir = sink.target;
    struct stat st {};
    while (OsStat(dir.c_str(), &st) != 0) {
      const auto slash = dir.find_last_of('/');
      if (slash == std::string::npos) {
        dir = ".";
      } else {
        dir = slash == 0 ? "/" : dir.substr(0, slash);
      }
      if (dir == "." || dir == "/") break;
    }
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? -1 : 0;
  }
  if (sink.kind == SinkKind::Command) {
    // The command's first word must be something the shell can start.
    std::string_view line = sink.target;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const auto end = line.find_first_of(" \t;|&<>");
    const std::string word(line.substr(0, end));
    return !word.empty() && CommandFound(word) ? -1 : 0;
  }
  struct stat st {};
  if (OsStat(sink.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    // Opening tells whether a device is there and switched on; nothing is
    // written.
    const int fd = OsOpen(sink.target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
    if (fd < 0) return 0;
    OsClose(fd);
    return -1;
  }
  if (IsDevicePath(sink.target)) return 0;
  // A file that does not exist yet is ready when its directory takes it.
  const auto slash = sink.target.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : sink.target.substr(0, slash);
  return ::access(dir.c_str(), W_OK | X_OK) == 0 ? -1 : 0;
}

}  // namespace warble
