// Whole screens compared with the text files kept in golden/: the main menu
// with a pull-down open, the customer screen holding a record, the invoice
// with product lines, and the save question over a changed screen. Each runs
// the program on the headless terminal at 80x25 with the clock set to one
// fixed date and time, so a screen differs only when what the operator sees
// changes. When a change is meant, WARBLE_UPDATE_GOLDEN=1 rewrites the files
// and the diff of golden/ shows it for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

#ifndef WARBLE_GOLDEN_DIR
#define WARBLE_GOLDEN_DIR "golden"
#endif

namespace warble::scenario {
namespace {

constexpr int kCustomers = 2;  // item of the Edit menu
constexpr int kInvoices = 7;   // item of the Transactions menu

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows that differ, each as the file has it and as the screen showed it.
std::string RowDiff(const std::string& expected, const std::string& shown) {
  const std::vector<std::string> want = Lines(expected);
  const std::vector<std::string> got = Lines(shown);
  std::string out;
  for (size_t r = 0; r < std::max(want.size(), got.size()); ++r) {
    const std::string* w = r < want.size() ? &want[r] : nullptr;
    const std::string* g = r < got.size() ? &got[r] : nullptr;
    if (w && g && *w == *g) continue;
    out += "row " + std::to_string(r + 1) + "\n";
    out += "  file:   " + (w ? "|" + *w + "|" : std::string("(none)")) + "\n";
    out += "  screen: " + (g ? "|" + *g + "|" : std::string("(none)")) + "\n";
  }
  return out;
}

bool Updating() {
  const char* v = std::getenv("WARBLE_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

struct GoldenCase {
  const char* name;                      // the file golden/<name>.txt
  std::function<void(Scenario&)> setup;  // data files and keys
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// One commercial customer on file, in a record that starts from the form's
// empty record, so the fields not written here show as empty.
void CustomerOnFile(const Scenario& s) {
  const std::string record = NamedRecord::Empty("WBCUST")
                                 .Set("KIND", "C")
                                 .Set("ACCT", "C100")
                                 .Set("NAME", "Harbor Lofts")
                                 .Set("ADDRESS", "12 Dock Street")
                                 .Set("CITY", "Portland")
                                 .Set("STATE", "ME")
                                 .Set("ZIP", "041011234")
                                 .Set("PHONE", "2075550100")
                                 .Set("CREF", "JOB-7A");
  s.WriteDataFile("WBCUST.DB", record);
  s.WriteDataFile("WBCUST.NDX", Entry(1, "C100", 8));
}

const GoldenCase kCases[] = {
    {"menu_pulldown",
     [](Scenario& s) {
       s.Term().Key(Right());
       s.Term().Key(Right());
       s.Term().Key(Down());
     }},
    {"customer_record",
     [](Scenario& s) {
       CustomerOnFile(s);
       ChooseItem(s, 2, kCustomers);
       s.Term().Key(F(4));
       s.Term().Type("1");
       s.Term().Key(kEnter);
     }},
    {"invoice_lines",
     [](Scenario& s) {
       CustomerOnFile(s);
       Masters{.Products = {OakBoard(), Nails()}}.Write(s);
       OpenTransaction(s, kInvoices);
       s.Term().Key(kEnter);  // number
       s.Term().Key(kEnter);  // date
       s.Term().Type("C100");
       s.Term().Key(kEnter);
       for (int f = 4; f < 18; ++f) s.Term().Key(kEnter);  // to the first line's code
       for (const auto& [code, quantity] : {std::pair{"P1", "10"}, std::pair{"NAILS", "2"}}) {
         s.Term().Type(code);
         s.Term().Key(kEnter);
         s.Term().Key(kEnter);  // description as filled in
         s.Term().Type(quantity);
         s.Term().Key(kEnter);
         s.Term().Key(kEnter);  // price as filled in
       }
     }},
    {"save_question",
     [](Scenario& s) {
       ChooseItem(s, 2, kCustomers);
       s.Term().Type("C");
       s.Term().Key("\t");
       s.Term().Type("C200");
       s.Term().Key(kEnter);
       s.Term().Key(kEnter);  // customer since
       s.Term().Type("Gull Rock Marina");
       Escape(s);
     }},
};

class GoldenScreen : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesItsFile) {
  const GoldenCase& c = GetParam();
  Scenario s;
  if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
  s.Clock().SetDate(2024, 3, 15);
  s.Clock().SetTimeOfDay(9, 30, 0);
  c.setup(s);
  EXPECT_FALSE(s.Run());
  ASSERT_EQ(s.Shown().rows, 25);
  ASSERT_EQ(s.Shown().cols, 80);
  const std::string shown = ScreenText(s.Shown());
  const std::string path = std::string(WARBLE_GOLDEN_DIR) + "/" + c.name + ".txt";
  if (Updating()) {
    WriteBytes(path, shown);
    ASSERT_EQ(ReadBytes(path), shown) << "could not write " << path;
    return;
  }
  const std::string expected = ReadBytes(path);
  EXPECT_EQ(expected, shown) << "The screen differs from " << path << ":\n"
                             << RowDiff(expected, shown)
                             << "If the change is meant, rewrite the golden screens with\n"
                                "  WARBLE_UPDATE_GOLDEN=1 ctest -R GoldenScreen\n"
                                "and review the diff of tests/scenarios/golden/ before committing.";
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenScreen, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace warble::scenario
