// Deleting records by keys through the whole program: F12 on a customer no
// file refers to, answered Y, takes it off its file and key index (the last
// record moving into its place); F12 on a labor entry no invoice billed
// does the same, the last entry taking its record of the billed-by file
// along. A customer some entry names, a billed entry and an answer of N
// delete nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

using testing::NamedRecord;

constexpr int kLabor = 2;

// Edit Menu, Customers.
void OpenCustomers(Scenario& s) {
  s.Term().Key(Right());
  s.Term().Key(Right());
  s.Term().Key(Down());
  s.Term().Key(kEnter);
}

// F4 and record number n, then F12 answered with `answer`.
void DeleteRecordNo(Scenario& s, int n, const char* answer = "Y") {
  s.Term().Key(F(4));
  s.Term().Type(std::to_string(n));
  s.Term().Key(kEnter);
  s.Term().Key(F(12));
  s.Term().Type(answer);
}

std::string ScreenOf(const Scenario& s) { return ScreenText(s.Shown()); }

// A labor entry of C100, billed or not.
std::string Labor(const char* employee, double total, char invoiced = 'N') {
  return NamedRecord::Blank("LABEXP")
      .Set("BILL", "Y")
      .Set("ACCT", "C100")
      .Set("EMPNO", employee)
      .SetNumber("TOTAL", total)
      .Set("INVOICED", std::string(1, invoiced))
      .Bytes();
}

TEST(DeleteScenario, ACustomerNothingRefersToGoesAndTheLastTakesItsPlace) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  Masters{.Customers = {HarborLofts(), BirchHillFarm()}}.Write(s);
  OpenCustomers(s);
  DeleteRecordNo(s, 1);
  EXPECT_FALSE(s.Run());
  const testing::NamedFile left =
      testing::FileOf("WBCUST", {NamedRecord("WBCUST", MasterRecord(BirchHillFarm()))});
  EXPECT_EQ(s.ReadDataFile("WBCUST.DB"), left.Data);
  EXPECT_EQ(s.ReadDataFile("WBCUST.NDX"), left.Index);
  EXPECT_NE(ScreenOf(s).find("New record"), std::string::npos) << ScreenOf(s);
}

TEST(DeleteScenario, AnUnbilledEntryGoesAndTheLastEntryMovesWithItsBilledByRecord) {
  Scenario s;
  ASSERT_TRUE(s.HasLibrary());
  Masters{.Customers = {HarborLofts()}}.Write(s);
  s.WriteDataFile("LABEXP.DB", Labor("E1", 10) + Labor("E2", 20) + Labor("E3", 30, 'Y'));
  s.WriteDataFile("LABBILL.DB", std::string(24, ' ') + "B-1001    01");
  OpenTransaction(s, kLabor);
  DeleteRecordNo(s, 1);
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("LABEXP.DB"), Labor("E3", 30, 'Y') + Labor("E2", 20));
  EXPECT_EQ(s.ReadDataFile("LABBILL.DB"), "B-1001    01" + std::string(12, ' '));
}

TEST(DeleteScenario, WhatCannotBeDeletedSaysWhyAndChangesNoFile) {
  struct Case {
    const char* name;
    std::function<void(Scenario&)> keys;
    const char* says;  // "" for no message (the question answered N)
  };
  const Case cases[] = {
      {"a customer an entry names",
       [](Scenario& s) {
         OpenCustomers(s);
         DeleteRecordNo(s, 1);
       },
       "LABEXP.DB record 1 refers to C100."},
      {"a billed entry",
       [](Scenario& s) {
         OpenTransaction(s, kLabor);
         DeleteRecordNo(s, 2);
         s.Term().Key(kEnter);  // after the message F4 gives of a billed entry
       },
       "billed on invoice B-1001"},
      {"the question answered N",
       [](Scenario& s) {
         OpenCustomers(s);
         DeleteRecordNo(s, 2, "N");
       },
       ""},
      {"a new form",
       [](Scenario& s) {
         OpenCustomers(s);
         s.Term().Key(F(12));
       },
       "on file can be deleted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    Masters{.Customers = {HarborLofts(), BirchHillFarm()}}.Write(s);
    s.WriteDataFile("LABEXP.DB", Labor("E1", 10) + Labor("E2", 20, 'Y'));
    s.WriteDataFile("LABBILL.DB", std::string(12, ' ') + "B-1001    01");
    const std::string customers = s.ReadDataFile("WBCUST.DB");
    const std::string index = s.ReadDataFile("WBCUST.NDX");
    const std::string labor = s.ReadDataFile("LABEXP.DB");
    c.keys(s);
    EXPECT_FALSE(s.Run());
    if (*c.says != 0) {
      EXPECT_NE(s.Term().Dump().find(c.says), std::string::npos) << ScreenOf(s);
    }
    EXPECT_EQ(s.ReadDataFile("WBCUST.DB"), customers);
    EXPECT_EQ(s.ReadDataFile("WBCUST.NDX"), index);
    EXPECT_EQ(s.ReadDataFile("LABEXP.DB"), labor);
  }
}

}  // namespace
}  // namespace warble::scenario
