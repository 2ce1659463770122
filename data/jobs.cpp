// Jobs, change orders and the figures worked from them.
#include "data/jobs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/dates.h"
#include "data/balances.h"
#include "forms/byte_order.h"
#include "forms/field_model.h"

namespace warble {

namespace {

// s without trailing blanks and NULs.
std::string RightTrimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

// s without blanks and NULs at either end.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  return RightTrimmed(s);
}

// The word in upper case, trimmed.
std::string UpperWord(std::string_view s) {
  // Trimming both ends and raising the case lets a typed " framing " and a stored "FRAMING" count
  // as the same phase or status word. The cast to unsigned char is needed because toupper is
  // undefined for negative char values.
  std::string w = Trimmed(s);
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return w;
}

// The text of a named field, right-trimmed ("" when the form lacks it).
std::string TextOf(const FileLayout& l, std::string_view record, std::string_view name) {
  return RightTrimmed(FieldText(record, l.Field(name)));
}

// The cents of a named money field (0 when empty or absent); a damaged
// amount throws 6 naming the file and the record.
int64_t CentsOf(const FileLayout& l, std::string_view record, int32_t recNo,
                std::string_view name) {
  // A form without the field gives 0 here, so layouts that lack a money column can still go
  // through the shared line readers.
  const RecordField f = l.Field(name);
  if (!f) return 0;
  const std::optional<double> v = FieldAmount(record, f, l.DataFile, recNo, name);
  return v ? Cents(*v) : 0;
}

// The six fields of a line: phase, description, labor, material, other,
// scheduled value; the job record's names (line n: PHn, ...), which the
// further lines' records carry without the number.
constexpr const char* kJobLineFields[] = {"PH", "PD", "EL", "EM", "EO", "SV"};

// Whether a line holds nothing.
bool LineEmpty(const PhaseLine& line) {
  // A line that has only a description still counts as used, so an estimate line typed without
  // figures is not dropped.
  return line.Phase.empty() && line.Amounts == PhaseAmounts{} && line.Description.empty();
}

// The line whose fields are named by the column names with k after them.
PhaseLine LineOf(const FileLayout& l, std::string_view record, int32_t recNo, const std::string& k,
                 const char* phase, const char* desc, const char* labor, const char* material,
                 const char* other, const char* scheduled) {
  // The field names are built by appending k to the column letters: "PH" with k "3" reads PH3, and
  // an empty k reads plain PH. The phase is put in upper case because costs and schedule lines are
  // matched on it by exact comparison.
  PhaseLine line;
  line.Phase = UpperWord(FieldText(record, l.Field(phase + k)));
  line.Description = TextOf(l, record, desc + k);
  line.Amounts.LaborCents = CentsOf(l, record, recNo, labor + k);
  line.Amounts.MaterialCents = CentsOf(l, record, recNo, material + k);
  line.Amounts.OtherCents = CentsOf(l, record, recNo, other + k);
  line.Amounts.ScheduledCents = CentsOf(l, record, recNo, scheduled + k);
  return line;
}

// The phase lines of a record: prefix letters per column, lines 1..count;
// a line with neither a phase nor an amount is left out.
std::vector<PhaseLine> LinesOf(const FileLayout& l, std::string_view record, int32_t recNo,
                               int count, const char* phase, const char* desc, const char* labor,
                               const char* material, const char* other, const char* scheduled) {
  std::vector<PhaseLine> lines;
  for (int n = 1; n <= count; ++n) {
    PhaseLine line =
        LineOf(l, record, recNo, std::to_string(n), phase, desc, labor, material, other, scheduled);
    if (!LineEmpty(line)) lines.push_back(std::move(line));
  }
  return lines;
}

// The fields of line n of a job record ("" for n 0: a further line's
// record, whose fields carry no number), in line order.
std::vector<RecordField> LineFields(const FileLayout& l, int n) {
  // The result has six entries in the order of kJobLineFields, with a false RecordField where the
  // form lacks the name. Callers pair two such lists by index, so the order and the count must
  // stay alike for all layouts.
  const std::string k = n > 0 ? std::to_string(n) : std::string();
  std::vector<RecordField> fields;
  for (const char* name : kJobLineFields) fields.push_back(l.Field(name + k));
  return fields;
}

// A further line's record: its line's fields laid out by the job record's
// line 1, one after another in bytes.
std::string BytesOfFields(const std::vector<RecordField>& fields, std::string_view record) {
  std::string bytes;
  // FieldText pads a short record with blanks, so each existing field adds its full width and the
  // fields after it keep their offsets. A field the form lacks adds nothing.
  for (const RecordField& f : fields) bytes += FieldText(record, f);
  return bytes;
}

// Puts line bytes laid out by `from` (the job record's line 1) into the
// fields `to` of record, each fitted to its field.
void PutFields(const std::vector<RecordField>& from, const std::vector<RecordField>& to,
               std::string_view bytes, std::string& record) {
  // The offset moves by the source field's width even when the target field is skipped, so one
  // missing target does not shift the rest. With source widths 6 and 20, the second part starts at
  // byte 6 and the third at byte 26.
  size_t at = 0;
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
    // The start is held to the end of bytes because substr throws beyond it; a line that is too
    // short gives empty parts, which become blanks below.
    std::string part(bytes.substr(std::min(at, bytes.size()), from[i].Size));
    at += from[i].Size;
    const RecordField& f = to[i];
    // A target that is missing or reaches past the record's end is left alone, so the record never
    // changes length here.
    if (!f || f.At + f.Size > record.size()) continue;
    part.resize(f.Size, ' ');
    record.replace(f.At, f.Size, part);
  }
}

// Labor: the labor amount and the workman's comp of each entry, by phase.
void ScanLabor(RecordFiles& files, const JobLayouts& layouts, const CostSink& sink) {
  const FileLayout& l = layouts.Labor;
  const RecordField acct = l.Field("ACCT");
  const RecordField phase = l.Field("PHASE");
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    // Both amounts go into one figure, so the labor column of a job's costs holds wages and burden
    // together.
    const int64_t cents = CentsOf(l, record, recNo, "LABOR") + CentsOf(l, record, recNo, "BURDEN");
    sink(RightTrimmed(FieldText(record, acct)), UpperWord(FieldText(record, phase)), cents);
  });
}

// Material: the material amount of each entry, by the phase kept beside it.
void ScanMaterial(RecordFiles& files, const JobLayouts& layouts, const CostSink& sink) {
  const FileLayout& l = layouts.Material;
  const RecordField acct = l.Field("ACCT");
  // Material entries have no phase of their own in the record; it stands in a second file under
  // the same record number. That file is read whole first, so the scan below needs only an index,
  // and an entry past its end has no phase.
  const std::vector<std::string> phases = ReadMaterialPhases(files, layouts.MaterialPhases);
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    const size_t n = static_cast<size_t>(recNo);
    sink(RightTrimmed(FieldText(record, acct)), n < phases.size() ? phases[n] : std::string(),
         CentsOf(l, record, recNo, "MATAMT"));
  });
}

// What a vendor bill charged to a job cost it: the bill's amount (the
// markup is what billing adds, not a cost).
void ScanVendorBills(RecordFiles& files, const JobLayouts& layouts, const CostSink& sink) {
  const FileLayout& l = layouts.VendorBills;
  const RecordField acct = l.Field("ACCT");
  const RecordField phase = l.Field("PHASE");
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    sink(RightTrimmed(FieldText(record, acct)), UpperWord(FieldText(record, phase)),
         CentsOf(l, record, recNo, "AMOUNT"));
  });
}

// The phase a change order's unallotted amount is scheduled on.
std::string OrderPhase(const ChangeOrder& order) {
  // Only the last five characters are used: order "2010023" gives "CO10023" and order "12" gives
  // "CO12". Orders whose numbers end in the same five characters therefore share one phase of the
  // schedule.
  const std::string& n = order.Number;
  return "CO" + (n.size() > 5 ? n.substr(n.size() - 5) : n);
}

// The one test of whether an order changes a job's money, shared by JobSchedule and
// ApprovedChangeCents so that both count the same orders. The accounts compare exactly, which
// works because both were right-trimmed when read.
bool ApprovedFor(const ChangeOrder& order, const JobRecord& job) {
  return order.Status == ChangeStatus::Approved && order.Account == job.Account;
}

}  // namespace

// Blanks and case are ignored; an empty or unknown word gives None, which ReadJobStatuses does not
// treat as active when it lists all jobs.
JobStatus ParseJobStatus(std::string_view word) {
  const std::string w = UpperWord(word);
  if (w == "BID") return JobStatus::Bid;
  if (w == "ACTIVE") return JobStatus::Active;
  if (w == "DONE") return JobStatus::Done;
  if (w == "LOST") return JobStatus::Lost;
  return JobStatus::None;
}

// The names read back through ParseJobStatus to the same status, so a text changed here must be
// changed there too. None gives "", which also reads back as None.
std::string_view JobStatusName(JobStatus status) {
  switch (status) {
    case JobStatus::Bid: return "Bid";
    case JobStatus::Active: return "Active";
    case JobStatus::Done: return "Done";
    case JobStatus::Lost: return "Lost";
    case JobStatus::None: break;
  }
  return "";
}

// A blank or unknown word gives Pending, so an order changes the contract sum only when its status
// plainly says approved.
ChangeStatus ParseChangeStatus(std::string_view word) {
  const std::string w = UpperWord(word);
  if (w == "APPROVED") return ChangeStatus::Approved;
  if (w == "REJECTED") return ChangeStatus::Rejected;
  return ChangeStatus::Pending;
}

// Pending is also the answer for a value outside the enumeration, in keeping with
// ParseChangeStatus.
std::string_view ChangeStatusName(ChangeStatus status) {
  switch (status) {
    case ChangeStatus::Approved: return "Approved";
    case ChangeStatus::Rejected: return "Rejected";
    case ChangeStatus::Pending: break;
  }
  return "Pending";
}

// Scheduled value is added beside the three costs but is not one of them: it is what the customer
// is charged for the phase, while the others are what the work is estimated to cost.
PhaseAmounts& PhaseAmounts::operator+=(const PhaseAmounts& o) {
  LaborCents += o.LaborCents;
  MaterialCents += o.MaterialCents;
  OtherCents += o.OtherCents;
  ScheduledCents += o.ScheduledCents;
  return *this;
}

// The layouts are filled in by position, so this order must match the order of the members in
// JobLayouts. A form that cannot be loaded gives a record length of 0, which the readers of phases
// and further lines take as having no entries.
JobLayouts LoadJobLayouts(const std::string& library) {
  return {LoadFileLayout(library, "JOBS"),     LoadFileLayout(library, "CHGORD"),
          LoadFileLayout(library, "LABEXP"),   LoadFileLayout(library, "MATEXP"),
          LoadFileLayout(library, "INVOI"),    LoadFileLayout(library, "CUSTREC"),
          LoadFileLayout(library, "VENDBILL"), LoadFileLayout(library, "MATPHASE"),
          LoadFileLayout(library, "JOBLINES")};
}

// Reads one phase without making the file: the existence test comes before the open. A missing
// file, a record number below 1 or one past the end gives "".
std::string ReadMaterialPhase(RecordFiles& files, const FileLayout& phases, int32_t recNo) {
  if (phases.RecordLength <= 0 || recNo < 1 || !files.Exists(phases.DataFile)) return {};
  const int no = files.OpenRecordFileToRead(phases.DataFile, phases.RecordLength);
  std::string record;
  try {
    // Past the last record the string stays empty; FieldText then pads it with blanks and the
    // trimming below turns it into "".
    if (recNo <= files.RecordFileCount(no)) files.ReadFileRecord(no, recNo, record);
  } catch (...) {
    // The file number has to be given back on the failing path as well, or the file would stay
    // open after the error has been passed on.
    files.CloseRecordFile(no);
    throw;
  }
  files.CloseRecordFile(no);
  return UpperWord(FieldText(record, phases.Field("PHASE")));
}

std::vector<std::string> ReadMaterialPhases(RecordFiles& files, const FileLayout& phases) {
  // Element 0 is a filler, because record numbers start at 1 and the phase of record n is to be
  // found at index n.
  std::vector<std::string> all(1);
  if (phases.RecordLength <= 0) return all;
  const RecordField phase = phases.Field("PHASE");
  ScanWholeFile(files, phases.DataFile, phases.RecordLength,
                [&](int32_t recNo, std::string_view record) {
                  // This counts on the scan going through the records in rising order: the entry
                  // just read is the last one, and a lower number coming later would cut off
                  // phases already read.
                  all.resize(static_cast<size_t>(recNo) + 1);
                  all.back() = UpperWord(FieldText(record, phase));
                });
  return all;
}

// Keeps the phase file in step with the material file by record number. The word is stored in
// upper case, cut or padded to the field's width. Nothing is written when the form has no layout
// or the record number is below 1.
void WriteMaterialPhase(RecordFiles& files, const FileLayout& phases, int32_t recNo,
                        std::string_view phase) {
  if (phases.RecordLength <= 0 || recNo < 1) return;
  const std::string empty(static_cast<size_t>(phases.RecordLength), ' ');
  std::string record = empty;
  const RecordField f = phases.Field("PHASE");
  if (f) {
    std::string word = UpperWord(phase);
    word.resize(f.Size, ' ');
    record.replace(f.At, f.Size, word);
  }
  const int no = files.OpenRecordFile(phases.DataFile, phases.RecordLength);
  try {
    // Fills the gap up to recNo with blank records, so that entries made without a phase still
    // have their place. With 3 records on file and recNo 6, records 4 and 5 are written blank and
    // then 6 is written. When recNo is already on file the loop does nothing and the record is
    // overwritten.
    for (int32_t n = files.RecordFileCount(no) + 1; n < recNo; ++n)
      files.WriteFileRecord(no, n, empty);
    files.WriteFileRecord(no, recNo, record);
  } catch (...) {
    files.CloseRecordFile(no);
    throw;
  }
  files.CloseRecordFile(no);
}

// Turns a job's stored record into its figures. Only the lines that stand in the job record itself
// are read here; ReadJobs and ReadJob add the further lines afterwards. A damaged money field
// throws, so the caller gets no job with a wrong sum.
JobRecord JobOf(const FileLayout& layout, std::string_view record, int32_t recNo) {
  JobRecord job;
  job.RecNo = recNo;
  job.Account = TextOf(layout, record, "ACCT");
  job.Name = TextOf(layout, record, "NAME");
  job.Address = TextOf(layout, record, "ADDRESS");
  job.City = TextOf(layout, record, "CITY");
  job.State = TextOf(layout, record, "STATE");
  job.Zip = TextOf(layout, record, "ZIP");
  job.SiteAddress = TextOf(layout, record, "SITEADDR");
  job.SiteCity = TextOf(layout, record, "SITECITY");
  job.Description = TextOf(layout, record, "DESC");
  job.Status = ParseJobStatus(FieldText(record, layout.Field("STAT")));
  job.StartDay = FieldDay(record, layout.Field("STARTDT"));
  job.FinishDay = FieldDay(record, layout.Field("FINDT"));
  job.ContractCents = CentsOf(layout, record, recNo, "CONTRACT");
  // A percentage outside 0 to 100, or an empty one, counts as no retainage. FieldNumber is used
  // because this is not a money amount, so a damaged value gives 0 instead of an error.
  const std::optional<double> ret = FieldNumber(record, layout.Field("RET"));
  job.RetainagePercent = ret && *ret >= 0 && *ret <= 100 ? *ret : 0.0;
  job.Phases = LinesOf(layout, record, recNo, kJobPhaseLines, "PH", "PD", "EL", "EM", "EO", "SV");
  return job;
}

// Reads one change order with its own column letters, in the same column order as a job's lines.
// The order's amount is kept apart from its lines, and the two need not agree; JobSchedule places
// the difference.
ChangeOrder ChangeOrderOf(const FileLayout& layout, std::string_view record, int32_t recNo) {
  ChangeOrder order;
  order.RecNo = recNo;
  // Trimmed at both ends, unlike the other texts, so a number set to the right of its field still
  // gives a plain order phase such as "CO12".
  order.Number = Trimmed(FieldText(record, layout.Field("CONO")));
  order.Account = TextOf(layout, record, "ACCT");
  order.Description = TextOf(layout, record, "CODESC");
  order.Day = FieldDay(record, layout.Field("CODATE"));
  order.Status = ParseChangeStatus(FieldText(record, layout.Field("CSTAT")));
  order.AmountCents = CentsOf(layout, record, recNo, "COAMT");
  order.Changes =
      LinesOf(layout, record, recNo, kChangeOrderLines, "CP", "CD", "CL", "CM", "CX", "CS");
  return order;
}

// Gives line n as a byte string that keeps the stored number patterns, empty values included, so a
// line can be moved without being converted to cents and back. PutJobLineBytes is the way back.
std::string JobLineBytes(const FileLayout& jobs, std::string_view record, int n) {
  return BytesOfFields(LineFields(jobs, n), record);
}

void PutJobLineBytes(const FileLayout& jobs, std::string& record, int n, std::string_view bytes) {
  PutFields(LineFields(jobs, 1), LineFields(jobs, n), bytes, record);
}

std::string EmptyJobLineBytes(const FileLayout& jobs) {
  std::string bytes;
  for (const RecordField& f : LineFields(jobs, 1)) {
    // Empty money is stored as the null pattern, not as blanks: eight blank bytes read as a double
    // are a tiny number, not an empty field. The other fields are empty when blank.
    if (f.Type == kCurrencyField || f.Type == kDoubleField) {
      std::string none;
      le::Put64(none, kNullDoubleBits);
      none.resize(f.Size, ' ');
      bytes += none;
    } else {
      bytes += std::string(f.Size, ' ');
    }
  }
  return bytes;
}

PhaseLine JobLineOf(const FileLayout& jobs, std::string_view bytes, int32_t recNo) {
  std::string record(static_cast<size_t>(std::max(0, jobs.RecordLength)), ' ');
  PutJobLineBytes(jobs, record, 1, bytes);
  return LineOf(jobs, record, recNo, "1", "PH", "PD", "EL", "EM", "EO", "SV");
}

bool JobLineEmpty(const FileLayout& jobs, std::string_view bytes) {
  return LineEmpty(JobLineOf(jobs, bytes, 0));
}

namespace {

// The further lines of every job (or of one account), per account: line
// number -> the record it is in and its line bytes.
struct FurtherLine {
  // The record's number in the further lines' file, not the line's number, which is the key of the
  // map.
  int32_t RecNo = 0;
  std::string Bytes;
};
using FurtherLines = std::map<std::string, std::map<int, FurtherLine>, std::less<>>;

// An empty account reads the lines of all jobs. A given account must already be right-trimmed,
// since it is compared with the trimmed stored one. The inner map sorts by line number, so the
// order of the records in the file does not matter.
FurtherLines ReadFurtherLines(RecordFiles& files, const JobLayouts& layouts,
                              std::string_view account = "") {
  FurtherLines all;
  const FileLayout& l = layouts.FurtherLines;
  if (l.RecordLength <= 0) return all;
  const RecordField acct = l.Field("ACCT");
  const RecordField number = l.Field("LINE");
  const std::vector<RecordField> fields = LineFields(l, 0);
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    const std::string a = RightTrimmed(FieldText(record, acct));
    if (a.empty() || (!account.empty() && a != account)) return;
    const std::optional<double> n = FieldNumber(record, number);
    // Lines up to kJobPhaseLines belong to the job record itself, so a lower number here would
    // clash with one of those; numbers above kJobLinesMax are passed over as well.
    if (!n || *n < kJobPhaseLines + 1 || *n > kJobLinesMax) return;
    // Laid out as the job record's line, so a line reads alike wherever it is.
    std::string bytes;
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string part = FieldText(record, fields[i]);
      const RecordField slot = LineFields(layouts.Jobs, 1)[i];
      part.resize(slot.Size, ' ');
      bytes += part;
    }
    // emplace keeps what is already there, so when two records carry the same account and line
    // number, the one with the lower record number counts.
    all[a].emplace(static_cast<int>(*n), FurtherLine{recNo, std::move(bytes)});
  });
  return all;
}

// Adds the further lines to the job's phases.
void AddFurtherLines(JobRecord& job, const FileLayout& jobs,
                     const std::map<int, FurtherLine>& lines) {
  // The map runs in rising line order, so these phases follow those of the job record in the order
  // they were typed.
  for (const auto& [n, line] : lines) {
    PhaseLine phase = JobLineOf(jobs, line.Bytes, job.RecNo);
    if (!LineEmpty(phase)) job.Phases.push_back(std::move(phase));
  }
}

}  // namespace

// Gives the further lines by position: element 0 is line kJobPhaseLines + 1. The result ends at
// the highest line on file and is empty for a blank account or a job without further lines.
std::vector<std::string> ReadFurtherLineBytes(RecordFiles& files, const JobLayouts& layouts,
                                              std::string_view account) {
  std::vector<std::string> lines;
  const std::string wanted = RightTrimmed(account);
  if (wanted.empty()) return lines;
  const FurtherLines all = ReadFurtherLines(files, layouts, wanted);
  const auto it = all.find(wanted);
  if (it == all.end()) return lines;
  for (const auto& [n, line] : it->second) {
    const size_t at = static_cast<size_t>(n - kJobPhaseLines - 1);
    // Line numbers missing on file are filled with empty lines so that positions stay true. If the
    // first line found is kJobPhaseLines + 3, it goes to element 2 and elements 0 and 1 are empty.
    if (lines.size() <= at) lines.resize(at + 1, EmptyJobLineBytes(layouts.Jobs));
    lines[at] = line.Bytes;
  }
  return lines;
}

// Replaces all the further lines of a job. Records held under the former account are taken over
// too, so a job whose account was changed leaves none behind under the old one.
void WriteFurtherLines(RecordFiles& files, const JobLayouts& layouts, std::string_view account,
                       std::string_view former, const std::vector<std::string>& lines) {
  const FileLayout& l = layouts.FurtherLines;
  const std::string acct = RightTrimmed(account);
  const std::string before = RightTrimmed(former);
  // Only empty lines at the end are dropped. An empty line between filled ones is written, because
  // a line's number comes from its position.
  size_t kept = lines.size();
  while (kept > 0 && JobLineEmpty(layouts.Jobs, lines[kept - 1])) --kept;
  // With nothing to store and no file yet, the file is not made. When the file exists the work
  // goes on even for no lines, because old records may have to be freed.
  if (l.RecordLength <= 0 || (kept == 0 && !files.Exists(l.DataFile))) return;
  // The records to write into: the job's own (under either account) first,
  // in record order, then free ones; the rest are appended.
  std::vector<int32_t> own, free;
  const RecordField acctField = l.Field("ACCT");
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    const std::string a = RightTrimmed(FieldText(record, acctField));
    if (a.empty()) {
      free.push_back(recNo);
    } else if (a == acct || (!before.empty() && a == before)) {
      own.push_back(recNo);
    }
  });
  // Suppose the job owns records 4 and 7 and record 2 is free. Three lines go to 4, 7 and 2, and a
  // fourth is appended; a single line goes to 4, and 7 is then blanked. A blank account is what
  // marks a record as free.
  std::vector<int32_t> places = own;
  places.insert(places.end(), free.begin(), free.end());
  const std::vector<RecordField> to = LineFields(l, 0);
  const std::vector<RecordField> from = LineFields(layouts.Jobs, 1);
  const std::string blank(static_cast<size_t>(l.RecordLength), ' ');
  const int no = files.OpenRecordFile(l.DataFile, l.RecordLength);
  try {
    int32_t next = files.RecordFileCount(no) + 1;
    size_t used = 0;
    for (size_t i = 0; i < kept; ++i) {
      std::string record = blank;
      std::string key = acct;
      key.resize(acctField.Size, ' ');
      if (acctField) record.replace(acctField.At, acctField.Size, key);
      const RecordField number = l.Field("LINE");
      if (number) {
        std::string n;
        // Numbers the lines from kJobPhaseLines + 1, the lowest number ReadFurtherLines accepts.
        // The number is two bytes long, so LINE must be a two-byte field for the record to keep
        // its length.
        le::Put16(n, static_cast<uint16_t>(kJobPhaseLines + 1 + static_cast<int>(i)));
        record.replace(number.At, number.Size, n);
      }
      PutFields(from, to, lines[i], record);
      const int32_t recNo = used < places.size() ? places[used++] : next++;
      files.WriteFileRecord(no, recNo, record);
    }
    // The job's records no line needs now are freed.
    for (size_t i = used; i < own.size(); ++i) files.WriteFileRecord(no, own[i], blank);
  } catch (...) {
    files.CloseRecordFile(no);
    throw;
  }
  files.CloseRecordFile(no);
}

// Records with a blank account are left out. The further lines are read in one pass for all jobs,
// and only when there is a job to give them to.
std::vector<JobRecord> ReadJobs(RecordFiles& files, const JobLayouts& layouts) {
  std::vector<JobRecord> jobs;
  ScanWholeFile(files, layouts.Jobs.DataFile, layouts.Jobs.RecordLength,
                [&](int32_t recNo, std::string_view record) {
                  JobRecord job = JobOf(layouts.Jobs, record, recNo);
                  if (!job.Account.empty()) jobs.push_back(std::move(job));
                });
  if (jobs.empty()) return jobs;
  const FurtherLines further = ReadFurtherLines(files, layouts);
  for (JobRecord& job : jobs) {
    const auto it = further.find(job.Account);
    if (it != further.end()) AddFurtherLines(job, layouts.Jobs, it->second);
  }
  return jobs;
}

// Gives none for a blank account or one that is not on file. The job carries its further lines, as
// those from ReadJobs do.
std::optional<JobRecord> ReadJob(RecordFiles& files, const JobLayouts& layouts,
                                 std::string_view account) {
  const std::string wanted = RightTrimmed(account);
  std::optional<JobRecord> found;
  if (wanted.empty()) return found;
  const FileLayout& l = layouts.Jobs;
  const RecordField acct = l.Field("ACCT");
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    // The scan runs on to the end of the file, so the test of found is what makes the first record
    // of an account count and not the last.
    if (!found && RightTrimmed(FieldText(record, acct)) == wanted) found = JobOf(l, record, recNo);
  });
  if (!found) return found;
  const FurtherLines further = ReadFurtherLines(files, layouts, wanted);
  const auto it = further.find(wanted);
  if (it != further.end()) AddFurtherLines(*found, l, it->second);
  return found;
}

// A blank account gives the orders of all jobs. Orders of any status are returned; whoever works
// sums from them has to pick the approved ones.
std::vector<ChangeOrder> ReadChangeOrders(RecordFiles& files, const JobLayouts& layouts,
                                          std::string_view account) {
  const std::string wanted = RightTrimmed(account);
  std::vector<ChangeOrder> orders;
  const FileLayout& l = layouts.ChangeOrders;
  const RecordField acct = l.Field("ACCT");
  ScanWholeFile(files, l.DataFile, l.RecordLength, [&](int32_t recNo, std::string_view record) {
    if (!wanted.empty() && RightTrimmed(FieldText(record, acct)) != wanted) return;
    orders.push_back(ChangeOrderOf(l, record, recNo));
  });
  return orders;
}

// Builds the schedule from the estimate and then adds the approved orders. Phases stand in the
// order they first appear, and one brought in only by an order has an empty Original. Over all
// phases, the scheduled changes add up to ApprovedChangeCents.
std::vector<SchedulePhase> JobSchedule(const JobRecord& job,
                                       const std::vector<ChangeOrder>& orders) {
  std::vector<SchedulePhase> schedule;
  // The pointer leads into the schedule and is good only until the next push_back, which may move
  // the elements; that is why it is taken again after an addition.
  const auto find = [&schedule](std::string_view phase) -> SchedulePhase* {
    for (SchedulePhase& p : schedule)
      if (p.Phase == phase) return &p;
    return nullptr;
  };
  for (const PhaseLine& line : job.Phases) {
    // A phase typed on two lines of the estimate is one phase of the schedule.
    if (SchedulePhase* p = find(line.Phase)) {
      p->Original += line.Amounts;
      continue;
    }
    schedule.push_back({line.Phase, line.Description, line.Amounts, {}});
  }
  for (const ChangeOrder& order : orders) {
    if (!ApprovedFor(order, job)) continue;
    int64_t allotted = 0;
    for (const PhaseLine& line : order.Changes) {
      allotted += line.Amounts.ScheduledCents;
      SchedulePhase* p = find(line.Phase);
      if (p == nullptr) {
        schedule.push_back({line.Phase, line.Description, {}, {}});
        p = &schedule.back();
      }
      p->Changes += line.Amounts;
    }
    // What the order's lines do not account for gets a phase of its own. An order of 5,000.00
    // whose lines schedule 3,000.00 puts 2,000.00 on its "CO" phase; if the lines schedule
    // 6,000.00, that phase gets -1,000.00.
    if (order.AmountCents != allotted) {
      const std::string phase = OrderPhase(order);
      SchedulePhase* p = find(phase);
      if (p == nullptr) {
        schedule.push_back({phase, order.Description, {}, {}});
        p = &schedule.back();
      }
      p->Changes.ScheduledCents += order.AmountCents - allotted;
    }
  }
  return schedule;
}

// Sums the orders' own amounts and not their lines, so an order without lines counts in full.
int64_t ApprovedChangeCents(const JobRecord& job, const std::vector<ChangeOrder>& orders) {
  int64_t sum = 0;
  for (const ChangeOrder& order : orders)
    if (ApprovedFor(order, job)) sum += order.AmountCents;
  return sum;
}

int64_t ContractSumToDate(const JobRecord& job, const std::vector<ChangeOrder>& orders) {
  return job.ContractCents + ApprovedChangeCents(job, orders);
}

// The order here is the index into PhaseCost::Cents and StatusLine::CostCents. Those lists are
// sized from this table, so a further kind of cost needs only a scan function and a row here.
const std::vector<CostColumn>& JobCostColumns() {
  static const std::vector<CostColumn> columns = {
      {"Labor", ScanLabor},
      {"Material", ScanMaterial},
      {"Subcontract and other", ScanVendorBills},
  };
  return columns;
}

int64_t PhaseCost::TotalCents() const {
  int64_t sum = 0;
  for (const int64_t c : Cents) sum += c;
  return sum;
}

// Goes through each cost file once for all jobs. Costs without an account are left out, while
// costs without a phase are kept under the phase "", so that a job's total stays complete.
std::map<std::string, JobCosts, std::less<>> ReadAllJobCosts(RecordFiles& files,
                                                             const JobLayouts& layouts) {
  std::map<std::string, JobCosts, std::less<>> all;
  const std::vector<CostColumn>& columns = JobCostColumns();
  for (size_t c = 0; c < columns.size(); ++c) {
    columns[c].Scan(files, layouts,
                    [&](std::string_view account, std::string_view phase, int64_t cents) {
                      if (account.empty()) return;
                      auto job = all.try_emplace(std::string(account)).first;
                      auto line = job->second.try_emplace(std::string(phase)).first;
                      // Sized to all columns on first use, so a phase with costs of one kind has
                      // zeros for the others; later calls change nothing.
                      line->second.Cents.resize(columns.size(), 0);
                      line->second.Cents[c] += cents;
                    });
  }
  return all;
}

// The same sums as ReadAllJobCosts for one account. A blank account gives no costs.
JobCosts ReadJobCosts(RecordFiles& files, const JobLayouts& layouts, std::string_view account) {
  const std::string wanted = RightTrimmed(account);
  JobCosts costs;
  const std::vector<CostColumn>& columns = JobCostColumns();
  for (size_t c = 0; c < columns.size(); ++c) {
    columns[c].Scan(files, layouts,
                    [&](std::string_view acct, std::string_view phase, int64_t cents) {
                      if (acct != wanted || wanted.empty()) return;
                      auto line = costs.try_emplace(std::string(phase)).first;
                      line->second.Cents.resize(columns.size(), 0);
                      line->second.Cents[c] += cents;
                    });
  }
  return costs;
}

std::map<std::string, BilledAndReceived, std::less<>> ReadAllBilledAndReceived(
    RecordFiles& files, const JobLayouts& layouts) {
  std::map<std::string, BilledAndReceived, std::less<>> all;
  const FileLayout& inv = layouts.Invoices;
  const RecordField invAcct = inv.Field("ACCT");
  ScanWholeFile(files, inv.DataFile, inv.RecordLength, [&](int32_t recNo, std::string_view record) {
    const std::string acct = RightTrimmed(FieldText(record, invAcct));
    // Billing is taken from the invoice's SUBTOTAL field, while receipts below count by their full
    // AMOUNT.
    if (!acct.empty()) all[acct].BilledCents += CentsOf(inv, record, recNo, "SUBTOTAL");
  });
  const FileLayout& rcp = layouts.Receipts;
  const RecordField rcpAcct = rcp.Field("ACCT");
  ScanWholeFile(files, rcp.DataFile, rcp.RecordLength, [&](int32_t recNo, std::string_view record) {
    const std::string acct = RightTrimmed(FieldText(record, rcpAcct));
    if (!acct.empty()) all[acct].ReceivedCents += CentsOf(rcp, record, recNo, "AMOUNT");
  });
  return all;
}

BilledAndReceived ReadBilledAndReceived(RecordFiles& files, const JobLayouts& layouts,
                                        std::string_view account) {
  // Sums all accounts and picks one, so for several jobs it is cheaper to call
  // ReadAllBilledAndReceived once, as ReadJobStatuses does.
  const auto all = ReadAllBilledAndReceived(files, layouts);
  const auto it = all.find(RightTrimmed(account));
  return it == all.end() ? BilledAndReceived{} : it->second;
}

// Works out a * b / c, rounded to the nearest whole number with halves going away from zero: 5 * 1
// / 2 gives 3 and -5 * 1 / 2 gives -3. The product is held in 128 bits because two amounts in
// cents can overflow 64. A divisor of 0 or less gives 0.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  if (c <= 0) return 0;
  const __int128 p = static_cast<__int128>(a) * b;
  const __int128 half = c / 2;
  const __int128 q = p >= 0 ? (p + half) / c : -((-p + half) / c);
  return static_cast<int64_t>(q);
}

namespace {

// Fills the percent and margin of a line whose estimate, schedule and cost
// are set.
void FinishLine(StatusLine& line) {
  line.CostTotalCents = 0;
  for (const int64_t c : line.CostCents) line.CostTotalCents += c;
  // Without a positive estimate there is nothing to measure against and the percentage stays
  // unset. Costs of 45,000.00 against 60,000.00 give 750, that is 75.0 percent. The cap keeps a
  // huge overrun within an int.
  if (line.RevisedCents > 0)
    line.PercentTenths = static_cast<int>(
        std::min<int64_t>(MulDivRound(line.CostTotalCents, 1000, line.RevisedCents), 1 << 30));
  // The larger of estimate and cost is taken off, so an overrun cuts the margin at once while a
  // saving does not raise it early. With 80,000.00 scheduled and 60,000.00 estimated, costs of
  // 65,000.00 leave 15,000.00, and costs of 10,000.00 leave 20,000.00.
  line.MarginCents = line.ScheduledCents - std::max(line.RevisedCents, line.CostTotalCents);
}

void AddCosts(StatusLine& line, const PhaseCost& cost) {
  for (size_t c = 0; c < cost.Cents.size() && c < line.CostCents.size(); ++c)
    line.CostCents[c] += cost.Cents[c];
}

}  // namespace

// Puts a job's schedule, costs and billing together. It reads no files, so the caller must pass
// costs and billing of this very job; the orders may be those of all jobs, since JobSchedule and
// ContractSumToDate pick out the job's own.
JobStatusFigures JobStatusOf(const JobRecord& job, const std::vector<ChangeOrder>& orders,
                             const JobCosts& costs, const BilledAndReceived& billing) {
  const size_t columns = JobCostColumns().size();
  JobStatusFigures fig;
  fig.Total.CostCents.assign(columns, 0);
  std::vector<std::string> scheduled;
  for (const SchedulePhase& p : JobSchedule(job, orders)) {
    StatusLine line;
    line.Phase = p.Phase;
    line.Description = p.Description;
    line.EstimateCents = p.Original.CostCents();
    line.ChangeCents = p.Changes.CostCents();
    line.RevisedCents = line.EstimateCents + line.ChangeCents;
    line.ScheduledCents = p.Revised().ScheduledCents;
    line.CostCents.assign(columns, 0);
    if (const auto it = costs.find(p.Phase); it != costs.end()) AddCosts(line, it->second);
    FinishLine(line);
    scheduled.push_back(p.Phase);
    fig.Phases.push_back(std::move(line));
  }
  // Costs of phases outside the schedule (and of no phase) are the job's
  // costs all the same: each gets a line of its own.
  for (const auto& [phase, cost] : costs) {
    // These costs were already added to their schedule line above; taking them again would double
    // them in the total.
    if (std::find(scheduled.begin(), scheduled.end(), phase) != scheduled.end()) continue;
    StatusLine line;
    line.Phase = phase;
    line.CostCents.assign(columns, 0);
    AddCosts(line, cost);
    FinishLine(line);
    fig.Phases.push_back(std::move(line));
  }
  for (const StatusLine& line : fig.Phases) {
    fig.Total.EstimateCents += line.EstimateCents;
    fig.Total.ChangeCents += line.ChangeCents;
    fig.Total.RevisedCents += line.RevisedCents;
    for (size_t c = 0; c < columns; ++c) fig.Total.CostCents[c] += line.CostCents[c];
  }
  // The total's scheduled value comes from the contract and not from the lines, which need not add
  // up to it. It must be set before FinishLine, which works the total margin from it.
  fig.Total.ScheduledCents = ContractSumToDate(job, orders);
  FinishLine(fig.Total);
  fig.BilledCents = billing.BilledCents;
  fig.ReceivedCents = billing.ReceivedCents;
  if (fig.Total.PercentTenths) {
    // Earned revenue: the contract in the proportion of the estimate spent,
    // never more than the whole contract however far the costs overrun.
    const int64_t spent = std::min(fig.Total.CostTotalCents, fig.Total.RevisedCents);
    // A contract of 100,000.00 with 45,000.00 spent of an estimated 60,000.00 has earned
    // 75,000.00. If 80,000.00 was billed, the difference below is 5,000.00; a negative one means
    // less was billed than earned. The divisor is above 0 because the percentage is set only then.
    fig.EarnedCents =
        MulDivRound(fig.Total.ScheduledCents, std::max<int64_t>(spent, 0), fig.Total.RevisedCents);
    fig.OverUnderCents = fig.BilledCents - fig.EarnedCents;
  }
  return fig;
}

// A blank account lists the active jobs; a given one finds its job whatever the status. The jobs
// are chosen first, so the orders and the cost and billing files are not read when there is
// nothing to show.
std::vector<JobStatusEntry> ReadJobStatuses(RecordFiles& files, const JobLayouts& layouts,
                                            std::string_view account) {
  const std::string wanted = RightTrimmed(account);
  std::vector<JobStatusEntry> entries;
  for (JobRecord& job : ReadJobs(files, layouts)) {
    const bool chosen = wanted.empty() ? job.Status == JobStatus::Active : job.Account == wanted;
    // One job asked for by its account: the first record of it, as ReadJob.
    if (!chosen || (!wanted.empty() && !entries.empty())) continue;
    entries.push_back({std::move(job), {}});
  }
  if (entries.empty()) return entries;
  const std::vector<ChangeOrder> orders = ReadChangeOrders(files, layouts);
  const auto costs = ReadAllJobCosts(files, layouts);
  const auto money = ReadAllBilledAndReceived(files, layouts);
  for (JobStatusEntry& e : entries) {
    // A job without costs or billing is missing from these maps and gets empty figures, so it is
    // still listed.
    const auto c = costs.find(e.Job.Account);
    const auto m = money.find(e.Job.Account);
    e.Figures = JobStatusOf(e.Job, orders, c == costs.end() ? JobCosts{} : c->second,
                            m == money.end() ? BilledAndReceived{} : m->second);
  }
  return entries;
}

}  // namespace warble
