// Code lists read from real record files of the shipped forms: sorted by
// code without regard to case, blank keys left out, the name (or for the
// markup codes the rate) beside each code, and the place of a code in it.
#include "data/code_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bench/big_books.h"
#include "console/dates.h"
#include "data/key_index.h"
#include "data/record_files.h"
#include "forms/screen_library.h"
#include "tests/console/temp_dir.h"
#include "tests/library_pair.h"
#include "tests/named_record.h"

namespace warble {
namespace {

class CodeListTest : public ::testing::Test {
 protected:
  CodeListTest() { testing::CopyLibraryPair(dir_.Path()); }
  ~CodeListTest() override { files_.CloseAllFiles(); }
  // Appends a record of layout with the texts and numbers of named fields.
  void Append(int file, const FileLayout& layout,
              const std::vector<std::pair<const char*, std::string>>& texts, double rate = -1) {
    testing::NamedRecord record = testing::NamedRecord::Empty(layout.Form);
    for (const auto& [name, text] : texts) record.Set(name, text);
    if (rate >= 0) record.SetNumber("RATE", rate);
    files_.WriteFileRecord(file, 0, record.Bytes());
  }
  testing::TempDir dir_{true};
  RecordFiles files_;
};

TEST_F(CodeListTest, SortedByCodeWithTheNameBesideIt) {
  const FileLayout customers = LoadFileLayout("Warb15.QSL", "WBCUST");
  const int file = files_.OpenRecordFile(customers.DataFile, customers.RecordLength);
  Append(file, customers, {{"ACCT", "SMITH"}, {"NAME", "  Smith Roofing  "}});
  Append(file, customers, {{"ACCT", "        "}, {"NAME", "No key"}});
  Append(file, customers, {{"ACCT", "adams"}, {"NAME", "Adams lower"}});
  Append(file, customers, {{"ACCT", "ADAMS"}, {"NAME", "Adams upper"}});
  Append(file, customers, {{"ACCT", "BAKER"}, {"NAME", "Baker"}});
  Append(file, customers, {{"ACCT", "ADAMS"}, {"NAME", "Adams again"}});
  const std::vector<CodeListEntry> list = ReadCodeList(files_, customers, file);
  struct Want {
    int32_t recNo;
    const char* code;
    const char* name;
  };
  const Want want[] = {{4, "ADAMS", "Adams upper"},
                       {6, "ADAMS", "Adams again"},
                       {3, "adams", "Adams lower"},
                       {5, "BAKER", "Baker"},
                       {1, "SMITH", "Smith Roofing"}};
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].RecNo, want[i].recNo);
    EXPECT_EQ(list[i].Code, want[i].code);
    EXPECT_EQ(list[i].Name, want[i].name);
  }
  // A code on file is found as typed (trailing blanks aside); one that is
  // not gives the first code after it, or the last one past the end.
  EXPECT_EQ(CodeListPosition(list, "adams   "), 2);
  EXPECT_EQ(CodeListPosition(list, "B"), 3);
  EXPECT_EQ(CodeListPosition(list, "ZZ"), 4);
  EXPECT_EQ(CodeListPosition({}, "A"), -1);
}

TEST_F(CodeListTest, AFileWithoutANameShowsTheFieldAfterTheKey) {
  const FileLayout markups = LoadFileLayout("Warb15.QSL", "MARKUP");
  const int file = files_.OpenRecordFile(markups.DataFile, markups.RecordLength);
  Append(file, markups, {{"CODE", "STD"}}, 15.0);
  Append(file, markups, {{"CODE", "NONE"}});  // an empty rate
  const std::vector<CodeListEntry> list = ReadCodeList(files_, markups, file);
  ASSERT_EQ(list.size(), 2U);
  EXPECT_EQ(list[0].Code, "NONE");
  EXPECT_EQ(list[0].Name, "");
  EXPECT_EQ(list[1].Code, "STD");
  EXPECT_EQ(list[1].Name, "   15.00");  // right-aligned in the field's 8
}

// A document list is newest first: the latest date first, documents of one
// day the last saved first, undated ones after every dated one; a record
// without a number is no document. Each column is as its field shows it.
// The list read from the key index (codes sorted alone, each name read by
// its record) is the list read from the records: the same entries in the
// same order with the same names, none wider than the width the box takes;
// on a few awkward codes, on a file whose list shows a number, and on
// 3 000 generated customers written out of order.
TEST_F(CodeListTest, TheListFromTheIndexIsTheListFromTheRecords) {
  const auto expectSame = [this](const FileLayout& layout, int file) {
    const int index = OpenKeyIndex(files_, layout, file);
    const std::vector<CodeListEntry> whole = ReadCodeList(files_, layout, file);
    const std::vector<CodeListEntry> indexed = ReadCodeIndex(files_, layout, index);
    ASSERT_EQ(indexed.size(), whole.size()) << layout.Form;
    ASSERT_FALSE(whole.empty());
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(indexed[i].RecNo, whole[i].RecNo) << layout.Form << " " << i;
      EXPECT_EQ(indexed[i].Code, whole[i].Code) << layout.Form << " " << i;
      EXPECT_EQ(CodeListName(files_, layout, file, indexed[i].RecNo), whole[i].Name);
      EXPECT_LE(whole[i].Name.size(), CodeListNameWidth(layout)) << whole[i].Name;
    }
    files_.CloseRecordFile(index);
  };
  const FileLayout customers = LoadFileLayout("Warb15.QSL", "WBCUST");
  int file = files_.OpenRecordFile(customers.DataFile, customers.RecordLength);
  Append(file, customers, {{"ACCT", "SMITH"}, {"NAME", "  Smith Roofing  "}});
  Append(file, customers, {{"ACCT", "        "}, {"NAME", "No key"}});
  Append(file, customers, {{"ACCT", "adams"}, {"NAME", "Adams lower"}});
  Append(file, customers, {{"ACCT", "ADAMS"}, {"NAME", "Adams upper"}});
  Append(file, customers, {{"ACCT", "ADAMSON"}, {"NAME", std::string(40, 'N')}});
  Append(file, customers, {{"ACCT", "ADAMS"}, {"NAME", "Adams again"}});
  expectSame(customers, file);
  const FileLayout markups = LoadFileLayout("Warb15.QSL", "MARKUP");
  const int markupFile = files_.OpenRecordFile(markups.DataFile, markups.RecordLength);
  Append(markupFile, markups, {{"CODE", "M10"}}, 10);
  Append(markupFile, markups, {{"CODE", "A5"}}, 5);
  Append(markupFile, markups, {{"CODE", "M1"}}, 123.25);
  expectSame(markups, markupFile);
  files_.CloseAllFiles();
  std::remove(customers.DataFile.c_str());
  std::remove("WBCUST.NDX");
  const bench::BigBookLayouts big("Warb15.QSL");
  ASSERT_TRUE(bench::WriteBigBooks(big, 30000));
  file = files_.OpenRecordFile(customers.DataFile, customers.RecordLength);
  expectSame(customers, file);
}

TEST_F(CodeListTest, DocumentsAreListedNewestFirst) {
  const FileLayout invoices = LoadFileLayout("Warb15.QSL", "INVOI");
  const int file = files_.OpenRecordFile(invoices.DataFile, invoices.RecordLength);
  struct Doc {
    const char* number;
    const char* date;  // "" none
    const char* account;
    double total;
    const char* paid;
  };
  const Doc docs[] = {{"B-1001", "03-01-2025", "C100", 1142.15, "Y"},
                      {"B-1002", "03-04-2025", "C200", 80.0, "N"},
                      {"", "03-09-2025", "C300", 5.0, "N"},  // no number
                      {"B-1003", "03-01-2025", "C100", 1259.21, "N"},
                      {"B-1004", "", "C300", 0.0, ""}};
  for (const Doc& d : docs) {
    testing::NamedRecord record = testing::NamedRecord::Empty("INVOI");
    record.Set("INVNO", d.number).Set("ACCT", d.account).Set("PAID", d.paid);
    record.SetNumber("TOTAL", d.total);
    if (*d.date != 0) record.SetDay("INVDATE", DateToDays(d.date));
    files_.WriteFileRecord(file, 0, record.Bytes());
  }
  const DocumentColumns columns{"INVNO", "INVDATE", "ACCT", "TOTAL", "PAID"};
  const std::vector<DocumentListEntry> list = ReadDocumentList(files_, invoices, file, columns);
  struct Want {
    int32_t recNo;
    const char* number;
    const char* date;
    const char* account;
    const char* paid;
  };
  const Want want[] = {{2, "B-1002", "03-04-2025", "C200", "N"},
                       {4, "B-1003", "03-01-2025", "C100", "N"},
                       {1, "B-1001", "03-01-2025", "C100", "Y"},
                       {5, "B-1004", "", "C300", ""}};
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].RecNo, want[i].recNo);
    EXPECT_EQ(list[i].Number, want[i].number);
    EXPECT_EQ(list[i].Date, want[i].date);
    EXPECT_EQ(list[i].Account, want[i].account);
    EXPECT_EQ(list[i].Paid, want[i].paid);
  }
  EXPECT_NE(list[1].Total.find("1,259.21"), std::string::npos) << list[1].Total;
  // A column the file has no field for is left empty, not read from
  // elsewhere in the record.
  const DocumentColumns noPaid{"INVNO", "INVDATE", "ACCT", "TOTAL", ""};
  EXPECT_EQ(ReadDocumentList(files_, invoices, file, noPaid)[0].Paid, "");
}

// A job's entries: those of the account typed (blanks and case aside), newest
// first, with the columns of the entry; another job's entries and an empty
// account list nothing of them.
TEST_F(CodeListTest, AJobsEntriesNewestFirst) {
  const FileLayout labor = LoadFileLayout("Warb15.QSL", "LABEXP");
  const int file = files_.OpenRecordFile(labor.DataFile, labor.RecordLength);
  struct Entry {
    const char* account;
    const char* date;
    const char* employee;
    double hours;
    const char* invoiced;
  };
  const Entry entries[] = {{"C100", "03-01-2025", "E1", 8, "Y"},
                           {"C200", "03-02-2025", "E1", 4, "N"},
                           {"  c100", "03-03-2025", "E2", 2.5, "N"},
                           {"C1000", "03-04-2025", "E1", 1, "N"},
                           {"C100", "03-01-2025", "E3", 1, "N"}};
  for (const Entry& e : entries) {
    testing::NamedRecord record = testing::NamedRecord::Empty("LABEXP");
    record.Set("ACCT", e.account).Set("EMPNO", e.employee).Set("EMPNAME", "Ann Lee");
    record.Set("INVOICED", e.invoiced).SetDay("ENTRYDT", DateToDays(e.date));
    record.SetNumber("HOURS", e.hours).SetNumber("TOTAL", e.hours * 40);
    files_.WriteFileRecord(file, 0, record.Bytes());
  }
  const JobEntryColumns columns{"ACCT",  "ENTRYDT", "EMPNO",   "EMPNAME",
                                "HOURS", "TOTAL",   "INVOICED"};
  const std::vector<JobEntryListEntry> list =
      ReadJobEntryList(files_, labor, file, " C100 ", columns);
  struct Want {
    int32_t recNo;
    const char* date;
    const char* employee;
    const char* invoiced;
  };
  const Want want[] = {
      {3, "03-03-2025", "E2", "N"}, {5, "03-01-2025", "E3", "N"}, {1, "03-01-2025", "E1", "Y"}};
  ASSERT_EQ(list.size(), std::size(want));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].RecNo, want[i].recNo);
    EXPECT_EQ(list[i].Date, want[i].date);
    EXPECT_EQ(list[i].Code, want[i].employee);
    EXPECT_EQ(list[i].Name, "Ann Lee");
    EXPECT_EQ(list[i].Invoiced, want[i].invoiced);
  }
  EXPECT_EQ(list[0].Quantity, "   2.50");  // as its field shows it
  EXPECT_NE(list[0].Total.find("100.00"), std::string::npos) << list[0].Total;
  EXPECT_TRUE(ReadJobEntryList(files_, labor, file, "  ", columns).empty());
  EXPECT_TRUE(ReadJobEntryList(files_, labor, file, "C300", columns).empty());
}

}  // namespace
}  // namespace warble
