// The pieces of master records the lookups put into fields:
// the ZIP+4 and telephone shapes from stored digits, fully trimmed codes and
// descriptions, texts and doubles read from records that may be short, and
// the file names of document PDFs.
#include "app/master_lookups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/document_loop.h"

namespace warble {
namespace {

TEST(MasterLookupsTest, ZipPlusFourAndTelephoneShapes) {
  struct Case {
    std::string digits, zip, phone;
  };
  const Case cases[] = {
      {"1234567890", "12345-6789", "(123) 456-7890"},
      // Digits the master lacks show as blanks in their places.
      {"12345", "12345-    ", "(123) 45 -    "},
      {"", "     -    ", "(   )    -    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(ZipPlusFourText(c.digits.substr(0, 9)), c.zip);
    EXPECT_EQ(TelephoneText(c.digits), c.phone);
  }
}

TEST(MasterLookupsTest, TrimBlanksAndNulsRemovesBothFromBothEnds) {
  EXPECT_EQ(TrimBlanksAndNuls(std::string_view(" \0P1 \0\0", 7)), "P1");
  EXPECT_EQ(TrimBlanksAndNuls(std::string_view("A B", 3)), "A B");
  EXPECT_EQ(TrimBlanksAndNuls(std::string_view("\0\0  ", 4)), "");
}

TEST(MasterLookupsTest, ShortRecordsGiveBlanks) {
  const std::string record = "ABCDEFGH";
  EXPECT_EQ(RecordText(record, 2, 4), "CDEF");
  EXPECT_EQ(RecordText(record, 6, 5), "GH   ");
  EXPECT_EQ(RecordText(record, 20, 3), "   ");
}

TEST(DocumentLoopTest, DocumentFileNamesStayInsideTheirFolder) {
  struct Case {
    std::string number, name;
  };
  const Case cases[] = {
      {"1001      ", "INVOICE-1001.pdf"},
      {"  X-1.a_b ", "INVOICE-X-1.a_b.pdf"},
      // Characters that would climb out of the folder or upset a shell.
      {"../etc/pw", "INVOICE-.._etc_pw.pdf"},
      {"A B*\x01", "INVOICE-A_B__.pdf"},
      // No number of its own: the record number names it.
      {"          ", "INVOICE-R12.pdf"},
      {"..", "INVOICE-R12.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(DocumentFileName("INVOICE", c.number, 12), c.name);
  }
}

}  // namespace
}  // namespace warble
