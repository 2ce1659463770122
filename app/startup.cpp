// Start-up and the restart point.
#include "app/startup.h"

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/menu_table.h"
#include "app/tasks.h"
#include "console/console.h"
#include "console/display_config.h"
#include "console/file_names.h"
#include "console/system.h"
#include "console/video.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "forms/form_editor.h"

#ifndef WARBLE_VERSION
// Applies only when the build defines no WARBLE_VERSION of its own. A value given there must be a
// quoted string, since VersionText joins it to a std::string.
#define WARBLE_VERSION "0.0.0"
#endif

namespace warble {

namespace {

// HoldsLibrary asks for both names, but RestartPoint stores a path to the .QSL file alone.
constexpr char kLibraryFile[] = "Warb15.QSL";
constexpr char kFormFile[] = "Warb15.QFL";

// Whether dir ("" the current directory) holds both files of the pair.
bool HoldsLibrary(const std::string& dir) {
  const std::string prefix = dir.empty() ? std::string() : dir + "/";
  return FileExists(prefix + kLibraryFile) && FileExists(prefix + kFormFile);
}

}  // namespace

CommandLineInfo ReadCommandLine(const std::vector<std::string>& args) {
  CommandLineInfo info;
  // Starts at 1 because args[0] is the program name; an empty args skips the loop. Both flags can
  // come back set, so the caller decides which one wins.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help") info.Help = true;
    if (args[i] == "--version") info.Version = true;
  }
  return info;
}

std::string UsageText() {
  return "Usage: warble [/B]\n"
         "       warble export csv FOLDER | sqlite FILE | journal FILE\n"
         "       warble demo\n"
         "       warble database init|load|dump URL\n"
         "       warble --database URL ...   the books kept in that PostgreSQL database\n"
         "\n"
         "Warble Ledger: full-screen bookkeeping and job costing for a small\n"
         "contracting or service business (master files, job-cost entries,\n"
         "invoices, purchase orders, receipts, payments and listing reports).\n"
         "\n"
         "  /B          use the monochrome colour scheme (so does NO_COLOR set\n"
         "              to a non-empty value)\n"
         "  --help      print this text and exit\n"
         "  --version   print the version and exit\n"
         "\n"
         "The data directory is the current directory: the data files (*.DB,\n"
         "*.NOT, *.NDX), the company record, the next numbers and the error log\n"
         "live there. The screen library Warb15.QSL / Warb15.QFL is taken from\n"
         "the current directory, else from beside the program, else from\n"
         "../share/warble beside it.\n"
         "\n"
         "Subcommands, run in the data directory:\n"
         "  export csv FOLDER     one CSV file per data file, written into FOLDER\n"
         "  export sqlite FILE    one SQLite database with a table per data file\n"
         "  export journal FILE   an hledger journal of the invoices, receipts,\n"
         "                        vendor payments, inventory received and purchase\n"
         "                        orders\n"
         "  demo                  fill an empty data directory with a demo company\n"
         "  database init URL     make the books' schema in an empty PostgreSQL\n"
         "                        database (URL: a libpq connection string)\n"
         "  database load URL     copy this data directory's books into it\n"
         "  database dump URL     write its books into this directory, which holds\n"
         "                        no data files, byte for byte\n"
         "\n"
         "Environment:\n"
         "  WARBLE_PRINTER  unset: print jobs are appended to LPT1.PRN in the data\n"
         "                  directory; a path: appended to that file or device;\n"
         "                  |command: each job is piped to the command;\n"
         "                  pdf:FOLDER: each job becomes a PDF in FOLDER\n"
         "  WARBLE_DOCUMENTS\n"
         "                  the folder F9 writes invoice, purchase order and\n"
         "                  statement PDFs into (default documents/ in the data\n"
         "                  directory)\n"
         "  WARBLE_PAPER    a4 for A4 pages in the PDFs (default US Letter)\n"
         "  WARBLE_BACKUP   the folder Backup writes dated copies into and Restore\n"
         "                  reads them from (default ~/warble-backup)\n";
}

std::string VersionText() { return std::string("warble ") + WARBLE_VERSION + "\n"; }

bool ColourDisplayFor(Adapter adapter, bool monochrome) {
  return AdapterIsColour(adapter) && !monochrome;
}

std::string FindLibraryDirectory() { return FindLibraryDirectory(ProgramDirectory()); }

std::string FindLibraryDirectory(const std::string& programDir) {
  // The current directory comes first, so a pair kept beside the data overrides the installed one.
  // A directory holding only one of the two files is passed over.
  if (HoldsLibrary("")) return {};
  // With an empty programDir the share path would become "/../share/warble", which starts at the
  // root, so both program places are skipped.
  if (!programDir.empty()) {
    if (HoldsLibrary(programDir)) return programDir;
    std::string share = programDir + "/../share/warble";
    if (HoldsLibrary(share)) return share;
  }
  // The same answer as for a pair in the current directory, so the caller cannot tell the two
  // apart; RestartPoint then goes on with the bare file names.
  return {};
}

void RollBackCutOffSave(AppState& app) {
  try {
    switch (RecoverJournal()) {
      case JournalState::RolledBack: AppendErrorLog(app.Files, kLogSaveRolledBack); break;
      case JournalState::Torn: AppendErrorLog(app.Files, kLogTornJournalCleared); break;
      case JournalState::None: break;
    }
  } catch (const RuntimeError& e) {
    // The rollback could not be written (a full disk, a read-only folder):
    // logged, and every later open of a file tries again first, so no save
    // is made on top of the cut-off one.
    app.Files.RollBackBeforeNextOpen();
    AppendErrorLog(app.Files, e.Number());
  }
}

void StartUpOnce(AppState& app, const std::vector<std::string>& args, const char* noColor) {
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& a : args) argv.push_back(a.c_str());
  SetMonochromeFromCommandLine(static_cast<int>(argv.size()), argv.data(), noColor);

  int present = 0;
  MouseInit(present);
  const Adapter adapter = DetectAdapter();
  const bool mono = MonochromeRequested();
  app.ColourDisplay = ColourDisplayFor(adapter, mono);
  FillDisplayConfig(app.Config, adapter, mono);
  app.Config.MousePresent = static_cast<int16_t>(present);

  app.Form.Values.clear();
  app.Form.Defs.clear();
  app.Form.Edit = EditState{};

  // A database rolls back a save cut off by itself; the journal is the files'.
  if (app.Files.Database() == nullptr) RollBackCutOffSave(app);

  // RunCommand gives the terminal up and takes it back through the console.
  SetCommandConsoleHooks(&ConsoleSuspend, &ConsoleResume);
}

void RestartPoint(AppState& app) {
  const std::string dir = FindLibraryDirectory();
  app.LibraryName = dir.empty() ? std::string(kLibraryFile) : dir + "/" + kLibraryFile;
  // The screen library by the name it is shipped under: a name in another
  // case finds the file too, but only by listing its directory, at every
  // screen drawn from it.
  app.ScreenLibraryName = dir.empty() ? std::string("Warb15") : dir + "/" + kLibraryFile;

  app.MenuText = BuildMenuText();
  app.ItemInactive = BuildItemInactive();
  app.HelpText = BuildHelpText();

  MouseTextPointer(-2, 4);
  MouseSetPos(1, 1);
  if (!MousePointerShown()) MouseShow();

  // A restart after an error starts from a clean page, so nothing of the
  // failed task shows where the opening screens leave cells untouched, and
  // nothing the task had open (the editor's message box, pick list or memo)
  // is carried into the new run.
  app.Form.Editor = FormEditor{};
  ClearRect(1, 1, ScreenRows(), ScreenCols(), 7);
  DrawLibraryScreen(app, "BANNERAP");
  DrawLibraryScreen(app, "COPYRIGH");

  LocateCursor(23, 5);
  PrintAtCursor(CurrentDateText(), 78);
  LocateCursor(23, 69);
  PrintAtCursor(CurrentTimeText(), 78);

  app.MenuAction = 1;
  app.ClockTime = static_cast<float>(SecondsSinceMidnight());
  app.QuitRequested = false;
}

}  // namespace warble
