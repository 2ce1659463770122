// The tests' record builder (tests/named_record.h) against the layouts it
// reads: a text is padded or cut to its own field and never runs into the
// next one, a number is stored in its field's own type, a record read back
// gives what was set, and a field or record the form does not have fails
// the test instead of reading other bytes.
#include "tests/named_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>
#include <string>

#include "forms/byte_order.h"

namespace warble {
namespace {

using testing::LayoutOf;
using testing::NamedRecord;

TEST(NamedRecordTest, TextIsPaddedOrCutToItsFieldAlone) {
  const RecordField name = LayoutOf("WBCUST").Field("NAME");
  const NamedRecord r =
      NamedRecord::Blank("WBCUST").Set("NAME", std::string(name.Size + 5, 'N')).Set("ACCT", "C1");
  EXPECT_EQ(r.Text("NAME"), std::string(name.Size, 'N'));
  EXPECT_EQ(r.Text("ADDRESS"), std::string(LayoutOf("WBCUST").Field("ADDRESS").Size, ' '));
  EXPECT_EQ(r.Text("ACCT"), "C1      ");
  EXPECT_EQ(r.Trimmed("ACCT"), "C1");
  EXPECT_EQ(r.Bytes().size(), static_cast<size_t>(LayoutOf("WBCUST").RecordLength));
}

TEST(NamedRecordTest, NumbersAreStoredInTheFieldsOwnType) {
  struct Case {
    const char* form;
    const char* field;
    double value;
    std::string stored;
  };
  std::string single, dbl, lng;
  le::Put32(single, std::bit_cast<uint32_t>(7.5F));
  le::PutDouble(dbl, 1234.5);
  le::Put32(lng, static_cast<uint32_t>(-40));
  const Case cases[] = {
      {"LABEXP", "HOURS", 7.5, single},  // single
      {"LABEXP", "TOTAL", 1234.5, dbl},  // currency
      {"MARKUP", "RATE", 1234.5, dbl},   // double
      {"PRODUCT", "ONHAND", -40, lng},   // long
      {"INVOI", "AMT1", 1234.5, dbl},    // calculated, currency result
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + "." + c.field);
    const NamedRecord r = NamedRecord::Blank(c.form).SetNumber(c.field, c.value);
    EXPECT_EQ(r.Text(c.field), c.stored);
    EXPECT_DOUBLE_EQ(r.Number(c.field), c.value);
  }
  const NamedRecord dated = NamedRecord::Blank("INVOI").SetDay("INVDATE", -32767);
  EXPECT_EQ(dated.Text("INVDATE"), std::string("\x01\x80", 2));
  EXPECT_EQ(dated.Day("INVDATE"), -32767);
}

TEST(NamedRecordTest, RecordsOfAFileAreReadByNumber) {
  const std::string file = NamedRecord::Empty("SERVICE").Set("CODE", "S1").Bytes() +
                           NamedRecord::Empty("SERVICE").Set("CODE", "S2").Bytes();
  EXPECT_EQ(NamedRecord::Of("SERVICE", file, 2).Trimmed("CODE"), "S2");
  EXPECT_EQ(NamedRecord::Of("SERVICE", file, 3).Bytes(), "");
}

TEST(NamedRecordTest, WhatTheFormDoesNotHoldFailsInsteadOfReadingOtherBytes) {
  EXPECT_THROW(LayoutOf("NOSUCH"), std::invalid_argument);
  EXPECT_THROW(NamedRecord::Blank("WBCUST").Set("NOFIELD", "x"), std::invalid_argument);
  EXPECT_THROW(NamedRecord::Blank("WBCUST").SetNumber("NAME", 1.0), std::invalid_argument);
  const NamedRecord cut("INVOI", NamedRecord::Blank("INVOI").Bytes().substr(0, 100));
  EXPECT_EQ(cut.Text("TOTAL"), "");
  EXPECT_THROW(cut.Number("TOTAL"), std::out_of_range);
  EXPECT_THROW(cut.Day("DUEDATE"), std::out_of_range);
}

}  // namespace
}  // namespace warble
