// The main loop and the program's run.
#include "app/main_loop.h"

#include <algorithm>
#include <new>
#include <string>

#include "app/app_state.h"
#include "app/company_screen.h"
#include "app/database_command.h"
#include "app/dispatch.h"
#include "app/error_trap.h"
#include "app/menu_table.h"
#include "app/outside_commands.h"
#include "app/startup.h"
#include "console/console.h"
#include "console/error.h"
#include "console/printer.h"
#include "console/system.h"
#include "console/text.h"
#include "console/video.h"
#include "data/record_files.h"
#include "reports/pdf_print_job.h"
#include "ui/msgbox.h"
#include "ui/pulldown.h"

namespace warble {

namespace {

// The key string of F1.
const std::string kF1 = std::string(1, '\0') + static_cast<char>(59);

// Uninstalls the run's terminal and clock however the run ends.
struct ConsoleInstall {
  ConsoleInstall(Terminal& terminal, Clock* clock) {
    SetTerminal(&terminal);
    SetClock(clock);
  }
  ~ConsoleInstall() {
    SetCommandConsoleHooks(nullptr, nullptr);
    SetTerminal(nullptr);
    SetClock(nullptr);
  }
  ConsoleInstall(const ConsoleInstall&) = delete;
  ConsoleInstall& operator=(const ConsoleInstall&) = delete;
};

}  // namespace

void RefreshClock(AppState& app) {
  const auto now = static_cast<float>(SecondsSinceMidnight());
  if (now > app.ClockTime + 1.0F || now < app.ClockTime) {
    app.ClockTime = now;
    LocateCursor(23, 69);
    PrintAtCursor(CurrentTimeText(), 78);
  }
  // The key reads in between sleep until the refresh is due.
  WakeBy(NextClockRefreshMs(app.ClockTime));
}

int64_t NextClockRefreshMs(float clockTime) {
  // The first millisecond whose seconds, as RefreshClock compares them in
  // single precision, exceed clockTime + 1: single precision steps by up to
  // 8 ms late in the day, so the millisecond is found by trying.
  const float due = clockTime + 1.0F;
  auto seconds = [](int64_t ms) { return static_cast<float>(static_cast<double>(ms) / 1000.0); };
  int64_t ms = std::max<int64_t>(static_cast<int64_t>(static_cast<double>(due) * 1000.0), 0);
  while (ms < kMsPerDay && !(seconds(ms) > due)) ++ms;
  // At midnight the seconds start again below clockTime, which is due too.
  return std::min(ms, kMsPerDay);
}

void ShowHelp(AppState& app, int item, int menu) {
  LocateCursor(14, 1);
  const std::string& text = HelpFor(app.HelpText, item, menu);
  MsgBox box;
  if (!text.empty()) box.MessageBox(text, 62, app.Config);
  while (true) {
    RefreshClock(app);
    if (!InKey().empty()) break;
  }
  box.MessageBox("", 1, app.Config);
}

void QuitScreen() {
  ClearRect(1, 1, ScreenRows(), ScreenCols(), 7);
  PrintAt(kQuitTitle, 1, 1, 7);
  LocateCursor(2, 1);
  PresentScreen();
}

void MainLoop(AppState& app, const ItemReplacements& replaced) {
  while (!app.QuitRequested) {
    app.Menu.PullDown(app.MenuText, app.ItemInactive, app.MenuNo, app.Choice, app.KeyText,
                      app.MenuAction, app.Config);
    RefreshClock(app);
    if (app.KeyText == kF1) ShowHelp(app, app.Choice, app.MenuNo);
    if (app.MenuAction != kMenuChosen) continue;
    app.MenuAction = kMenuRedraw;
    // Esc backs out of the menu and runs nothing: an operator pressing it is
    // leaving, not choosing.
    if (app.KeyText == "\x1b") continue;
    if (app.MenuNo == 0) {
      ShowHelp(app, app.Choice, 0);
    } else {
      Dispatch(app, app.MenuNo, app.Choice, replaced);
      // The task ran its forms on the same Action variable and may leave it
      // at 1 (a form just shown). Reopening the menu then would save the
      // restored screen, box and all, as the screen under the box, and the
      // next menu along would put that box back instead of taking it away.
      // The screen is as it was when the item was chosen: draw the box again.
      app.MenuAction = kMenuRedraw;
    }
  }
}

int RunProgram(const std::vector<std::string>& args, Terminal& terminal,
               const RunOptions& options) {
  ConsoleInstall install(terminal, options.clock);
  AppState own;
  AppState& app = options.state != nullptr ? *options.state : own;
  // Starting afresh also closes the record files an earlier run on the same
  // state left open. Its holds go first, while the connection they are kept
  // on is still open.
  app.Holds.reset();
  app = AppState{};
  app.ShellNoticeOnTerminal = options.shellNoticeOnTerminal;
  // The books in a database: every layer above data/ works on them as on
  // the files.
  const std::string database = BooksDatabase(options.database);
  if (!database.empty()) {
    const std::string dir = FindLibraryDirectory();
    app.Files.UseStore(
        OpenDatabaseStore(database, (dir.empty() ? std::string() : dir + "/") + app.LibraryName));
  }
  // A pdf: printer sets its jobs as pages through the PDF rendering, the
  // company on file as their author. Once the run is over no job can reach
  // its state any more.
  SetPdfPrinter([&app](const std::string& path, const PrintJobInfo& info) {
    PrintJobInfo job = info;
    if (job.Author.empty()) {
      const std::string company = ReadLetterhead(app).Name;
      job.Author = std::string(TrimBoth(company));
    }
    return OpenPdfPrintJob(path, job);
  });
  struct PlainPdfPrinter {
    PlainPdfPrinter() = default;
    PlainPdfPrinter(const PlainPdfPrinter&) = delete;
    PlainPdfPrinter& operator=(const PlainPdfPrinter&) = delete;
    ~PlainPdfPrinter() { SetPdfPrinter(OpenPdfPrintJob); }
  } plainAfterwards;
  StartUpOnce(app, args, options.noColor);
  while (true) {
    try {
      RestartPoint(app);
      MainLoop(app, options.replacedItems);
      break;
    } catch (const RuntimeError& error) {
      try {
        ErrorTrap(app, error);
      } catch (const RuntimeError&) {
        // The trap could not finish its report; the restart still follows.
      }
    } catch (const std::bad_alloc&) {
      // Out of memory is a run-time error like any other: reported, restarted.
      try {
        ErrorTrap(app, RuntimeError(kErrOutOfMemory, "out of memory"));
      } catch (const RuntimeError&) {
      }
    }
  }
  app.MenuAction = kMenuClose;
  app.Menu.PullDown(app.MenuText, app.ItemInactive, app.MenuNo, app.Choice, app.KeyText,
                    app.MenuAction, app.Config);
  QuitScreen();
  return 0;
}

}  // namespace warble
