// `warble export` (see export_command.h).
#include "app/export_command.h"

#include <unistd.h>

#include "app/database_command.h"
#include "console/dates.h"
#include "console/error.h"
#include "data/pg_connection.h"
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

// The day of an option's date: ISO (2027-01-01) or month first
// (01-01-2027); kBadDayNumber for anything else.
int OptionDay(const std::string& text) {
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    return DateToDays(text.substr(5, 2) + "-" + text.substr(8, 2) + "-" + text.substr(0, 4));
  return text.empty() ? kBadDayNumber : DateToDays(text);
}

}  // namespace

int RunExportCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                     std::ostream& err) {
  // The words after the kind: one target and the options that kind takes.
  std::vector<std::string> targets;
  CsvOptions csv;
  bool withIds = false;  // social security numbers and tax ids in full
  JournalOptions journal;
  bool badOption = false;
  for (size_t i = 1; i < args.size(); ++i) {  // args[0] is there when i is
    const std::string& word = args[i];
    if (word == "--opening" && args[0] == "journal") {
      const int day = i + 1 < args.size() ? OptionDay(args[i + 1]) : kBadDayNumber;
      if (day == kBadDayNumber) {
        err << "warble export: --opening takes a date, as 2027-01-01 or 01-01-2027\n";
        return 2;
      }
      journal.Opening = IsoDate(day);
      ++i;
    } else if (word == "--bom" && args[0] == "csv") {
      csv.Bom = true;
    } else if (word == "--no-bom" && args[0] == "csv") {
      csv.Bom = false;
    } else if (word == "--with-ids" && args[0] != "journal") {
      withIds = true;
    } else if (word.starts_with("--")) {
      badOption = true;
    } else {
      targets.push_back(word);
    }
  }
  if (args.empty() || targets.size() != 1 || badOption ||
      (args[0] != "csv" && args[0] != "sqlite" && args[0] != "journal")) {
    err << "usage: warble export csv [--bom|--no-bom] [--with-ids] FOLDER | sqlite [--with-ids] "
           "FILE | journal [--opening DATE] FILE\n";
    return 2;
  }
  const std::string& target = targets[0];
  const std::string database = BooksDatabase("");
  if (database.empty() && !CommittedStateReadable(err)) return 1;
  int status = 0;
  RecordFiles files;
  try {
    if (!database.empty()) files.UseStore(OpenDatabaseStore(database, libraryPath));
    const std::vector<ExportSource> sources = LoadExportSources(files, libraryPath, withIds);
    if (args[0] == "csv") {
      ExportCsv(sources, target, &err, csv);
    } else if (args[0] == "sqlite") {
      ExportSqlite(sources, target, &err);
    } else {
      ExportJournal(sources, target, journal);
    }
  } catch (const ExportError& e) {
    err << "warble export: " << e.what() << "\n";
    status = 1;
  } catch (const RuntimeError& e) {
    err << "warble export: " << e.what() << " (error " << e.Number() << ")\n";
    status = 1;
  } catch (const DatabaseError& e) {
    err << "warble export: " << e.what() << "\n";
    status = 1;
  }
  files.CloseAllFiles();
  return status;
}

}  // namespace warble
