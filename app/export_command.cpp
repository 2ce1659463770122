// `warble export` (see export_command.h).
#include "app/export_command.h"

#include "console/error.h"
#include "data/record_files.h"
#include "reports/exports.h"

namespace warble {

// The arguments are checked before any file is opened. Failures inside the try set the status
// instead of returning, so that the files are closed on one path.
int RunExportCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                     std::ostream& err) {
  if (args.size() != 2 || (args[0] != "csv" && args[0] != "sqlite" && args[0] != "journal")) {
    err << "usage: warble export csv FOLDER | sqlite FILE | journal FILE\n";
    return 2;
  }
  int status = 0;
  RecordFiles files;
  try {
    // All sources are loaded before the kind is looked at, so a data file that cannot be read
    // stops the run before an export function is called.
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
  // Reached after success and after both kinds of reported failure.
  files.CloseAllFiles();
  return status;
}

}  // namespace warble
