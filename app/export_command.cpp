// `warble export` (see export_command.h).
#include "app/export_command.h"

#include <algorithm>
#include <memory>

#include "data/record_files.h"
#include "console/files.h"
#include "console/error.h"
#include "forms/screen_library.h"

namespace warble {

namespace {

// The record count of NAME.DB, 0 when the file does not exist.
int32_t CountRecords(const std::string& file, int recordLength) {
  if (FileExists(file) == 0) return 0;
  const int fileNo = OpenRecordFile(file, recordLength, true);
  const int32_t count = RecordFileCount(fileNo);
  CloseRecordFile(fileNo);
  return count;
}

}  // namespace

const std::vector<DataFileSpec>& DataFileSpecs() {
  static const std::vector<DataFileSpec> specs = {
      {"COMPINF", 0}, {"WBCUST", 2},  {"EMPLOYE", 2}, {"PRODUCT", 1}, {"VENDOR", 1},
      {"WORKMAN", 2}, {"MARKUP", 2},  {"SERVICE", 1}, {"LABEXP", 2},  {"MATEXP", 2},
      {"INVOI", 1},   {"CUSTREC", 1}, {"PURCH", 1},   {"MERCREC", 1}, {"VENDPAY", 1},
      {"INVOINO", 0}, {"PURCHNO", 0}, {"RECEPNO", 0}, {"VENPANO", 0},
  };
  return specs;
}

std::vector<ExportSource> LoadExportSources(const std::string& libraryPath) {
  std::vector<ExportSource> sources;
  for (const DataFileSpec& spec : DataFileSpecs()) {
    auto defs = std::make_shared<FieldDefs>();
    FormValues values;
    int16_t error = 0;
    ReadFormDefs(libraryPath, spec.Form, 0, *defs, values, error);
    if (error != 0 || defs->empty() || (*defs)[0].RecordLength() <= 0) {
      throw ExportError(std::string("the screen library ") + libraryPath + " has no usable form " +
                        spec.Form);
    }
    ExportSource source;
    source.Layout = LayoutOfForm(spec.Form, *defs, spec.KeyField);
    const std::string file = std::string(spec.Form) + ".DB";
    const int recordLength = (*defs)[0].RecordLength();
    source.RecordCount = CountRecords(file, recordLength);
    const ExportLayout layout = source.Layout;
    source.Scan = [defs, layout, file, recordLength](
                      const std::function<void(int32_t, const ExportRow&)>& visit) {
      if (FileExists(file) == 0) return;
      const int dataNo = OpenRecordFile(file, recordLength, true);
      const int memo = FirstMemoField(*defs);
      const std::string notes = layout.Name + ".NOT";
      const int notesNo = memo != 0 && FileExists(notes) != 0 ? OpenRecordFile(notes, 1, true) : 0;
      try {
        ScanRecords(dataNo, 1, [&](int32_t recNo, std::string_view record) {
          std::string text;
          if (notesNo != 0) {
            const FieldDef& def = (*defs)[static_cast<size_t>(memo)];
            const size_t at = static_cast<size_t>(std::max<int>(def.Start, 1)) - 1;
            if (record.size() >= at + 4) {
              const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(record[at + k])); };
              text = ReadNote(notesNo, static_cast<int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24));
            }
          }
          visit(recNo, DecodeRecord(layout, *defs, record, text));
          return true;
        });
      } catch (...) {
        CloseRecordFile(dataNo);
        CloseRecordFile(notesNo);
        throw;
      }
      CloseRecordFile(dataNo);
      CloseRecordFile(notesNo);
    };
    sources.push_back(std::move(source));
  }
  return sources;
}

int RunExportCommand(const std::vector<std::string>& args, const std::string& libraryPath,
                     std::ostream& err) {
  if (args.size() != 2 || (args[0] != "csv" && args[0] != "sqlite" && args[0] != "journal")) {
    err << "usage: warble export csv FOLDER | sqlite FILE | journal FILE\n";
    return 2;
  }
  try {
    const std::vector<ExportSource> sources = LoadExportSources(libraryPath);
    if (args[0] == "csv") {
      ExportCsv(sources, args[1], &err);
    } else if (args[0] == "sqlite") {
      ExportSqlite(sources, args[1], &err);
    } else {
      ExportJournal(sources, args[1]);
    }
  } catch (const ExportError& e) {
    err << "warble export: " << e.what() << "\n";
    return 1;
  } catch (const RuntimeError& e) {
    err << "warble export: " << e.what() << " (error " << e.Number() << ")\n";
    return 1;
  }
  return 0;
}

}  // namespace warble
