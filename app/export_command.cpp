// `warble export` (see export_command.h).
#include "app/export_command.h"

#include <unistd.h>

#include "console/error.h"
#include "data/record_files.h"
#include "data/transaction.h"
#include "reports/exports.h"

namespace warble {

namespace {

// The export reads without the lock, beside a running program. A journal in
// the data directory is either a save that program is committing this very
// moment (it clears the journal within milliseconds) or one a crash cut off.
// A cut-off save is rolled back here, but only under the lock, which proves
// no program is in the middle of it; a journal that stays while another
// program holds the lock is refused, never rolled back under that program.
bool CommittedStateReadable(std::ostream& err) {
  for (int wait = 0; wait < 40 && JournalPresent(); ++wait) {
    DataDirectoryLock lock;
    if (lock.Take() == DataLock::Taken) {
      try {
        (void)RecoverJournal();
      } catch (const RuntimeError& e) {
        err << "warble export: a save cut off in this data directory cannot be rolled back: "
            << e.what() << " (error " << e.Number() << ")\n";
        return false;
      }
      return true;
    }
    ::usleep(50 * 1000);
  }
  if (!JournalPresent()) return true;
  err << "warble export: a save is being written in this data directory; export again once "
         "it is done\n";
  return false;
}

}  // namespace

int RunExportCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                     std::ostream& err) {
  if (args.size() != 2 || (args[0] != "csv" && args[0] != "sqlite" && args[0] != "journal")) {
    err << "usage: warble export csv FOLDER | sqlite FILE | journal FILE\n";
    return 2;
  }
  if (!CommittedStateReadable(err)) return 1;
  int status = 0;
  RecordFiles files;
  try {
    const std::vector<ExportSource> sources = LoadExportSources(files, libraryPath);
    if (args[0] == "csv") {
      ExportCsv(sources, args[1], &err);
    } else if (args[0] == "sqlite") {
      ExportSqlite(sources, args[1], &err);
    } else {
      ExportJournal(sources, args[1]);
    }
  } catch (const ExportError& e) {
    err << "warble export: " << e.what() << "\n";
    status = 1;
  } catch (const RuntimeError& e) {
    err << "warble export: " << e.what() << " (error " << e.Number() << ")\n";
    status = 1;
  }
  files.CloseAllFiles();
  return status;
}

}  // namespace warble
