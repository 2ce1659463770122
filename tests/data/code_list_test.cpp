// Code lists read from real record files of the shipped forms: sorted by
// code without regard to case, blank keys left out, the name (or for the
// markup codes the rate) beside each code, and the place of a code in it.
#include "data/code_list.h"

#include <gtest/gtest.h>

#include <string>

#include "console/dates.h"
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

}  // namespace
}  // namespace warble
