// Code lists: a keyed file's codes and names, sorted by code.
#include "data/code_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "console/dates.h"
#include "console/text.h"
#include "data/record_files.h"
#include "forms/byte_order.h"
#include "forms/field_format.h"

namespace warble {

namespace {

// The block the scan reads at once.
constexpr size_t kScanBlock = size_t{1} << 20;

// Changes only a to z; digits, punctuation and bytes above 127 pass through unchanged, so the
// result never depends on a locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Three steps, each reached only when the one before ties: the bytes in upper case, then the
// length, then the raw bytes. "AB" comes before "ab", and "ab" before "ABC". The result is 0 only
// for identical texts, which gives the sort and the search one total order.
int CompareCodes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes above 127 sort after the ASCII letters. SortedByCode packs the same
    // unsigned values into its prefixes; the two must agree or runs would end up out of order.
    const auto x = static_cast<unsigned char>(Upper(a[i]));
    const auto y = static_cast<unsigned char>(Upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Whether a and b are the same letters, case aside.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Settles the length first, so the loop can index both texts by a's size.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// An empty text counts as blank too. The length 2 is given because a plain C string would end at
// the zero byte and leave it out of the set.
bool Blank(std::string_view s) {
  return s.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// What the list shows beside a code: the name field, or for a file without
// one the field after the key.
RecordField ShownField(const FileLayout& layout) {
  // Field number 0 means the file has no such field. When the key is the last field, KeyField + 1
  // is out of range and FieldNo gives an empty field, which ShownText turns into "".
  if (layout.NameField != 0) return layout.Name();
  return layout.FieldNo(layout.KeyField + 1);
}

bool IsNumberType(int type) {
  return type == kIntegerField || type == kLongField || type == kSingleField ||
         type == kDoubleField || type == kCurrencyField;
}

// Tries the field as a number first and falls back to its text. The number of a non-empty field
// comes from FieldNo, which has checked it against Defs, so Defs is indexed here without another
// test.
std::string ShownText(std::string_view record, const RecordField& field, const FileLayout& layout) {
  if (!field) return {};
  if (const auto number = FieldNumber(record, field)) {
    const FieldDef& def = layout.Defs[static_cast<size_t>(field.Number)];
    std::string text(static_cast<size_t>(std::max(1, def.Width())), ' ');
    FormatNumberField(*number, def, text);
    // Only the right side is trimmed: the leading blanks keep the numbers of a column lined up.
    return std::string(TrimRight(text));  // right-aligned, as its field shows it
  }
  // Must come before the text case: the field holds binary bytes, which would otherwise be shown
  // as characters.
  if (IsNumberType(field.Type)) return {};  // an empty number
  return std::string(TrimBoth(FieldBytes(record, field)));
}

// Visits every whole record of the open data file in stored order, read in
// large blocks.
void ForEachRecord(const RecordFiles& files, int dataFileNo, const FileLayout& layout,
                   const std::function<void(int32_t recNo, std::string_view record)>& visit) {
  // Callers return early unless RecordLength is above 0; with a length of 0 the loop below would
  // never advance. The view handed to visit points into the scan's block, so a visitor copies
  // whatever it keeps.
  const auto length = static_cast<size_t>(layout.RecordLength);
  files.ScanRecordBlocks(dataFileNo, 1, kScanBlock, [&](int32_t first, std::string_view records) {
    // Nothing is carried over to the next block, so this counts on every block starting at a
    // record boundary. With first = 1 and a length of 128, the record at byte 256 is number 3.
    for (size_t at = 0; at + length <= records.size(); at += length)
      visit(first + static_cast<int32_t>(at / length), records.substr(at, length));
    return true;
  });
}

// Sorts a list of dated records newest first: by date, the latest first,
// then the last saved first; an entry without a date after the dated ones.
template <typename Entry>
void SortNewestFirst(std::vector<Entry>& list) {
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    // Undated entries are told apart by their own test, so their place at the end does not depend
    // on how kNullDate compares with real days.
    const bool aDated = a.Day != kNullDate;
    const bool bDated = b.Day != kNullDate;
    if (aDated != bDated) return aDated;
    if (aDated && a.Day != b.Day) return a.Day > b.Day;
    // Decides between equal days and between two undated entries. std::sort does not keep the
    // order of equal elements, so without this their order would be arbitrary.
    return a.RecNo > b.RecNo;
  });
}

// Declared ahead because both code readers below end with it, while its definition follows them.
std::vector<CodeListEntry> SortedByCode(std::vector<CodeListEntry> list);

}  // namespace

// Uses the comparison the lists are sorted by, so the answer agrees with their order, including
// "AB" before "ab". A code does not come before itself.
bool CodeBefore(std::string_view code, std::string_view other) {
  return CompareCodes(code, other) < 0;
}

std::vector<CodeListEntry> ReadCodeList(const RecordFiles& files, const FileLayout& layout,
                                        int dataFileNo) {
  std::vector<CodeListEntry> list;
  const RecordField key = layout.Key();
  // A layout whose definitions could not be loaded has no key and length 0, and ends here with an
  // empty list.
  if (!key || layout.RecordLength <= 0) return list;
  const RecordField shown = ShownField(layout);
  const auto length = static_cast<size_t>(layout.RecordLength);
  // The max keeps a negative count from turning into a huge size_t.
  list.reserve(static_cast<size_t>(std::max(0, files.RecordFileCount(dataFileNo))));
  files.ScanRecordBlocks(dataFileNo, 1, kScanBlock, [&](int32_t first, std::string_view records) {
    for (size_t at = 0; at + length <= records.size(); at += length) {
      const std::string_view record = records.substr(at, length);
      // Leading blanks stay part of the code and take part in the sorting; ReadDocumentList trims
      // both sides.
      const std::string_view code = TrimRight(FieldBytes(record, key));
      if (Blank(code)) continue;
      list.push_back(CodeListEntry{first + static_cast<int32_t>(at / length), std::string(code),
                                   ShownText(record, shown, layout)});
    }
    return true;
  });
  return SortedByCode(std::move(list));
}

std::vector<CodeListEntry> ReadCodeIndex(const RecordFiles& files, const FileLayout& layout,
                                         int indexFileNo) {
  std::vector<CodeListEntry> list;
  const RecordField key = layout.Key();
  if (!key || layout.RecordLength <= 0 || layout.KeyWidth <= 0) return list;
  // An index entry is a four-byte record number followed by KeyWidth bytes of key.
  const size_t entry = 4 + static_cast<size_t>(layout.KeyWidth);
  list.reserve(static_cast<size_t>(std::max(0, files.RecordFileCount(indexFileNo))));
  files.ScanRecordBlocks(indexFileNo, 1, kScanBlock, [&](int32_t, std::string_view entries) {
    for (size_t at = 0; at + entry <= entries.size(); at += entry) {
      const std::string_view e = entries.substr(at, entry);
      // The record number is read from the entry, not worked out from its position; an entry with
      // a number below 1 is passed over.
      const int32_t recNo = le::S32(e, 0);
      // The key's own bytes come first in the entry.
      const std::string_view code = TrimRight(e.substr(4, std::min<size_t>(key.Size, entry - 4)));
      if (recNo < 1 || Blank(code)) continue;
      list.push_back(CodeListEntry{recNo, std::string(code), {}});
    }
    return true;
  });
  return SortedByCode(std::move(list));
}

std::string CodeListName(const RecordFiles& files, const FileLayout& layout, int dataFileNo,
                         int32_t recNo) {
  std::string record;
  // A record that cannot be read gives an empty name, not an error.
  if (!files.ReadFileRecord(dataFileNo, recNo, record)) return {};
  return ShownText(record, ShownField(layout), layout);
}

size_t CodeListNameWidth(const FileLayout& layout) {
  const RecordField shown = ShownField(layout);
  if (!shown) return 0;
  if (IsNumberType(shown.Type)) {
    const FieldDef& def = layout.Defs[static_cast<size_t>(shown.Number)];
    // The same width ShownText lays the number out in, so the two must change together. The stored
    // size would be wrong here: a double takes eight bytes however many characters it prints.
    return static_cast<size_t>(std::max(1, def.Width()));
  }
  return shown.Size;
}

namespace {

// Sorted on the first eight bytes of each code in upper case, packed into
// one number, so most comparisons are one integer compare; codes alike in
// those bytes are compared in full.
std::vector<CodeListEntry> SortedByCode(std::vector<CodeListEntry> list) {
  // The passes move these small pairs about; the entries with their strings are moved once, at the
  // end.
  struct SortKey {
    uint64_t Prefix;
    size_t Index;
  };
  std::vector<SortKey> order;
  order.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    uint64_t prefix = 0;
    const std::string& code = list[i].Code;
    for (size_t k = 0; k < 8; ++k) {
      // The first character lands in the top byte, so comparing the numbers compares the codes:
      // "Ab1" becomes 0x4142310000000000. The zeros past the end put a shorter code first, as
      // CompareCodes does.
      const auto c = k < code.size() ? static_cast<unsigned char>(Upper(code[k])) : 0U;
      prefix = (prefix << 8) | c;
    }
    order.push_back({prefix, i});
  }
  // The prefixes put in order a byte at a time, lowest first (each pass
  // keeps the order of the one before; a byte that is the same in every
  // prefix is passed over), then each run of equal prefixes in full.
  std::vector<SortKey> spare(order.size());
  for (int shift = 0; shift < 64; shift += 8) {
    // Counts go one slot up, so that after the summing at[b] is where the prefixes with byte b
    // begin. For the bytes A, B, A, slot 66 gets 2 and slot 67 gets 1; the sums put the As from
    // position 0 and the B at 2.
    std::array<size_t, 257> at{};
    for (const SortKey& k : order) ++at[((k.Prefix >> shift) & 0xFF) + 1];
    // One slot holding the full count means this byte is the same everywhere. An empty list leaves
    // here too, since its size 0 matches the zero counts.
    if (std::find(at.begin(), at.end(), order.size()) != at.end()) continue;
    for (size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
    for (const SortKey& k : order) spare[at[(k.Prefix >> shift) & 0xFF]++] = k;
    // order holds the latest result after each pass, so a pass that is skipped leaves nothing to
    // copy back.
    order.swap(spare);
  }
  const auto before = [&](const SortKey& a, const SortKey& b) {
    const CodeListEntry& x = list[a.Index];
    const CodeListEntry& y = list[b.Index];
    if (int c = CompareCodes(x.Code, y.Code); c != 0) return c < 0;
    return x.RecNo < y.RecNo;
  };
  for (size_t run = 0; run < order.size();) {
    size_t end = run + 1;
    while (end < order.size() && order[end].Prefix == order[run].Prefix) ++end;
    // "INVOICE-10" and "INVOICE-2" share all eight prefix bytes and are only put in order here; so
    // are codes that differ in case alone.
    if (end - run > 1)
      std::sort(order.begin() + static_cast<ptrdiff_t>(run),
                order.begin() + static_cast<ptrdiff_t>(end), before);
    run = end;
  }
  std::vector<CodeListEntry> sorted;
  sorted.reserve(list.size());
  // Empties the strings of list, so the comparison above, which reads them, must not be used after
  // this.
  for (const SortKey& k : order) sorted.push_back(std::move(list[k.Index]));
  return sorted;
}

}  // namespace

std::vector<DocumentListEntry> ReadDocumentList(const RecordFiles& files, const FileLayout& layout,
                                                int dataFileNo, const DocumentColumns& columns) {
  std::vector<DocumentListEntry> list;
  const RecordField number = layout.Field(columns.Number);
  // Only the number field is required. Any other column the file lacks gives an empty field, and
  // its text stays "".
  if (!number || layout.RecordLength <= 0) return list;
  const RecordField date = layout.Field(columns.Date);
  const RecordField account = layout.Field(columns.Account);
  const RecordField total = layout.Field(columns.Total);
  const RecordField paid = layout.Field(columns.Paid);
  ForEachRecord(files, dataFileNo, layout, [&](int32_t recNo, std::string_view record) {
    const std::string_view code = TrimBoth(FieldBytes(record, number));
    if (Blank(code)) return;
    DocumentListEntry e;
    e.RecNo = recNo;
    e.Number = std::string(code);
    e.Day = date ? FieldDay(record, date) : kNullDate;
    if (e.Day != kNullDate) e.Date = DaysToDate(e.Day);
    e.Account = ShownText(record, account, layout);
    e.Total = ShownText(record, total, layout);
    e.Paid = ShownText(record, paid, layout);
    list.push_back(std::move(e));
  });
  SortNewestFirst(list);
  return list;
}

std::vector<JobEntryListEntry> ReadJobEntryList(const RecordFiles& files, const FileLayout& layout,
                                                int dataFileNo, std::string_view account,
                                                const JobEntryColumns& columns) {
  std::vector<JobEntryListEntry> list;
  const RecordField job = layout.Field(columns.Account);
  account = TrimBoth(account);
  // An empty account has to stop here: it would otherwise match every entry whose own account is
  // blank.
  if (!job || account.empty() || layout.RecordLength <= 0) return list;
  const RecordField date = layout.Field(columns.Date);
  const RecordField code = layout.Field(columns.Code);
  const RecordField name = layout.Field(columns.Name);
  const RecordField quantity = layout.Field(columns.Quantity);
  const RecordField total = layout.Field(columns.Total);
  const RecordField invoiced = layout.Field(columns.Invoiced);
  ForEachRecord(files, dataFileNo, layout, [&](int32_t recNo, std::string_view record) {
    // Tested before any text is laid out, since the whole file is read for one account's entries.
    if (!EqualIgnoringCase(TrimBoth(FieldBytes(record, job)), account)) return;
    JobEntryListEntry e;
    e.RecNo = recNo;
    e.Day = date ? FieldDay(record, date) : kNullDate;
    if (e.Day != kNullDate) e.Date = DaysToDate(e.Day);
    e.Code = ShownText(record, code, layout);
    e.Name = ShownText(record, name, layout);
    e.Quantity = ShownText(record, quantity, layout);
    e.Total = ShownText(record, total, layout);
    e.Invoiced = ShownText(record, invoiced, layout);
    list.push_back(std::move(e));
  });
  SortNewestFirst(list);
  return list;
}

int CodeListPosition(const std::vector<CodeListEntry>& list, std::string_view code) {
  if (list.empty()) return -1;
  code = TrimRight(code);
  // An exact match wins, and for a code kept twice it is the first record's entry.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Code == code) return static_cast<int>(i);
  // Needs the list in CompareCodes order, as the readers above return it.
  const auto it = std::lower_bound(
      list.begin(), list.end(), code,
      [](const CodeListEntry& e, std::string_view c) { return CompareCodes(e.Code, c) < 0; });
  // A code past the end gives the last entry: in a list of "A" and "C", both "B" and "D" give
  // position 1.
  return it == list.end() ? static_cast<int>(list.size()) - 1 : static_cast<int>(it - list.begin());
}

}  // namespace warble
