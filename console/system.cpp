// Outside commands and the interactive shell.
#include "console/system.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/os_file.h"

extern char** environ;

namespace warble {
namespace {

void (*g_suspend)() = &ConsoleSuspend;
void (*g_resume)() = &ConsoleResume;

// What the shell is told so that EXIT, as the prompt line says, returns
// like exit.
constexpr const char* kExitFunction = "EXIT() { exit \"$@\"; }\n";

// The environment of an outside command: the program's own, with PATH
// extended by the program's directory, plus extra.
std::vector<std::string> CommandEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    bool replaced = std::strncmp(*e, "PATH=", 5) == 0;
    for (const auto& x : extra) {
      const auto eq = x.find('=');
      if (std::strncmp(*e, x.c_str(), eq + 1) == 0) replaced = true;
    }
    if (!replaced) env.emplace_back(*e);
  }
  env.push_back("PATH=" + CommandSearchPath());
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// A private file holding text, removed by the caller; "" when it cannot be
// made.
std::string WriteTempFile(const std::string& suffix, const std::string& text) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/warble-XXXXXX" + suffix;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return {};
  const bool ok = OsWriteAll(fd, text.data(), text.size());
  OsClose(fd);
  if (!ok) {
    ::unlink(name.data());
    return {};
  }
  return std::string(name.data());
}

// Starts argv with envp and waits; the exit status, 128 + signal, or 127.
int SpawnAndWait(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Like system(): while the command runs, Ctrl-C and Ctrl-\ are its own.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    struct sigaction def {};
    def.sa_handler = SIG_DFL;
    sigemptyset(&def.sa_mask);
    ::sigaction(SIGINT, &def, nullptr);
    ::sigaction(SIGQUIT, &def, nullptr);
    ::sigaction(SIGPIPE, &def, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int result = 127;
  if (pid > 0) {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r == pid) {
      if (WIFEXITED(status)) result = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    }
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

// The operator's shell with EXIT defined; returns its exit status.
int RunShell() {
  const char* shellEnv = std::getenv("SHELL");
  std::string shell = shellEnv != nullptr && *shellEnv != '\0' && ::access(shellEnv, X_OK) == 0
                          ? shellEnv
                          : "/bin/sh";
  const auto slash = shell.rfind('/');
  const std::string base = slash == std::string::npos ? shell : shell.substr(slash + 1);
  std::vector<std::string> args{shell};
  std::vector<std::string> extra;
  std::string rcFile;
  std::string rcDir;
  if (base == "bash") {
    rcFile = WriteTempFile(
        ".rc", std::string("[ -f \"$HOME/.bashrc\" ] && . \"$HOME/.bashrc\"\n") + kExitFunction);
    if (!rcFile.empty()) args.insert(args.end(), {"--rcfile", rcFile});
    args.emplace_back("-i");
  } else if (base == "zsh") {
    // zsh reads .zshrc from ZDOTDIR: a private one that reads the operator's.
    char dirTemplate[] = "/tmp/warble-zsh-XXXXXX";
    if (::mkdtemp(dirTemplate) != nullptr) {
      rcDir = dirTemplate;
      const char* home = std::getenv("HOME");
      std::string rc = std::string("[ -f \"") + (home != nullptr ? home : "") +
                       "/.zshrc\" ] && . \"" + (home != nullptr ? home : "") + "/.zshrc\"\n" +
                       kExitFunction;
      const int fd = OsOpen((rcDir + "/.zshrc").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        OsWriteAll(fd, rc.data(), rc.size());
        OsClose(fd);
      }
      extra.push_back("ZDOTDIR=" + rcDir);
    }
    args.emplace_back("-i");
  } else if (base == "fish") {
    args.insert(args.end(), {"-C", "function EXIT; exit $argv; end"});
  } else if (base == "sh" || base == "dash" || base == "ash" || base == "ksh" || base == "mksh" ||
             base == "busybox") {
    // Interactive POSIX shells read the file named by ENV.
    const char* userEnv = std::getenv("ENV");
    std::string rc = kExitFunction;
    if (userEnv != nullptr && *userEnv != '\0') rc = std::string(". \"") + userEnv + "\"\n" + rc;
    rcFile = WriteTempFile(".rc", rc);
    if (!rcFile.empty()) extra.push_back("ENV=" + rcFile);
    args.emplace_back("-i");
  }
  const int status = SpawnAndWait(args, CommandEnvironment(extra));
  if (!rcFile.empty()) ::unlink(rcFile.c_str());
  if (!rcDir.empty()) {
    ::unlink((rcDir + "/.zshrc").c_str());
    ::rmdir(rcDir.c_str());
  }
  return status;
}

// Keeps a failed command's output readable until the operator presses Enter.
void WaitForEnter(int status) {
  std::printf("\n[exit status %d] Press Enter to return to Warble Ledger.", status);
  std::fflush(stdout);
  // Only a terminal can answer; without one there is nobody to wait for.
  if (::isatty(0) == 0) {
    std::printf("\n");
    return;
  }
  char c = 0;
  while (true) {
    const ssize_t n = ::read(0, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The terminal was left non-blocking: wait for the key instead.
      pollfd p{0, POLLIN, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (n <= 0 || c == '\n' || c == '\r') break;
  }
}

}  // namespace

void SetCommandConsoleHooks(void (*suspend)(), void (*resume)()) {
  g_suspend = suspend != nullptr ? suspend : &ConsoleSuspend;
  g_resume = resume != nullptr ? resume : &ConsoleResume;
}

std::string ProgramDirectory() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string CommandSearchPath() {
  const char* path = std::getenv("PATH");
  std::string out = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  const std::string dir = ProgramDirectory();
  if (!dir.empty()) {
    if (!out.empty()) out += ':';
    out += dir;
  }
  return out;
}

bool CommandFound(std::string_view name) {
  if (name.empty()) return false;
  auto executable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string_view::npos) return executable(std::string(name));
  const std::string path = CommandSearchPath();
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (dir.empty()) dir = ".";
    if (executable(dir + "/" + std::string(name))) return true;
    start = end + 1;
  }
  return false;
}

int RunCommand(std::string_view commandLine) {
  // The terminal goes back to its normal mode while the command owns it.
  g_suspend();
  int status;
  std::string_view line = commandLine;
  while (!line.empty() && (line.front() == ' ' || line.front() == '\0')) line.remove_prefix(1);
  if (line.empty()) {
    status = RunShell();
  } else {
    status = SpawnAndWait({"/bin/sh", "-c", std::string(commandLine)}, CommandEnvironment({}));
    if (status != 0) WaitForEnter(status);
  }
  g_resume();
  return status;
}

}  // namespace warble
