// A save reads what it checks again inside its transaction: another
// operator's receipt on the same invoice, saved while this receipt was
// typed (after its list and checks read the balance), leaves less to pay,
// and this receipt's save is refused with OVERBAL instead of paying the
// invoice more than it owes. The other save is put on file at a cue in the
// key stream (a key the program never sees), as another program would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

constexpr int kReceipts = 4;

// The headless terminal with a cue: when the program reads the cue key, the
// cue's action runs and the key is taken out of the input.
class CueTerminal : public HeadlessTerminal {
 public:
  CueTerminal(VirtualClock& clock, std::string cue, std::function<void()> action)
      : HeadlessTerminal(clock), cue_(std::move(cue)), action_(std::move(action)) {}
  bool Poll(int timeoutMs, std::vector<InputEvent>& out) override {
    const size_t before = out.size();
    const bool got = HeadlessTerminal::Poll(timeoutMs, out);
    for (size_t i = before; i < out.size(); ++i) {
      if (out[i].kind != InputEvent::Kind::Key || out[i].key != cue_) continue;
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
      action_();
      return out.size() > before;
    }
    return got;
  }

 private:
  std::string cue_;
  std::function<void()> action_;
};

// The receipt another operator keeps on file: at first one of nothing,
// entered on no invoice; saved again meanwhile (in place, as record 1) it
// received and applied `amount` to invoice 1001 of C100.
std::string OthersReceipt(double amount) {
  NamedRecord receipt = NamedRecord::Blank("CUSTREC");
  receipt.Set("REC", "9").SetDay("RCPTDT", 120).SetNumber("AMOUNT", amount);
  if (amount > 0) {
    receipt.Set("ACCT", "C100").Set("INV1", "1001").SetNumber("ITOT1", 100.0);
    receipt.SetNumber("APPL1", amount);
  }
  return receipt.Bytes();
}

// A new receipt of 60.00 for C100 applying 60.00 to its first invoice, the
// cue, then F3.
void ReceiptOfSixtyThenCueThenSave(HeadlessTerminal& t, const std::string& cue) {
  for (int i = 0; i < 3; ++i) t.Key(Right());
  for (int i = 1; i < kReceipts; ++i) t.Key(Down());
  t.Key(kEnter);
  t.Key(kEnter);  // number
  t.Key(kEnter);  // date
  t.Type("C100");
  t.Key(kEnter);
  t.Key(kEnter);  // field 6
  t.Type("60");
  t.Key(kEnter);
  t.Key(kEnter);  // check number
  t.Key(kEnter);  // paid by
  t.Type("60");
  t.Key(kEnter);
  // A quiet long enough for every key before it to be acted on: the cue
  // comes while the program waits for the next key.
  t.Pause(100);
  t.Key(cue);
  t.Key(F(3));
}

// Runs the program on terminal in s's directory; true when it ended by Quit.
bool RunOn(Scenario& s, HeadlessTerminal& terminal) {
  RunOptions options;
  options.clock = &s.Clock();
  options.state = &s.State();
  try {
    RunProgram({"warble"}, terminal, options);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

TEST(SaveRereadsScenario, AReceiptSavedMeanwhileOnTheSameInvoiceLeavesTooLittleToApply) {
  struct Case {
    double others;     // what the other receipt applied meanwhile
    bool refused;      // whether this receipt's save is refused
    const char* paid;  // the invoice's Paid flag after a save
  };
  const Case cases[] = {
      {0.0, false, "N"},   // nobody else: 60 of 100 paid
      {40.0, false, "Y"},  // 40 + 60 pays it off exactly
      {40.01, true, ""},   // a cent too much: refused
      {60.0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.others);
    Scenario s;
    ASSERT_TRUE(s.HasLibrary());
    Masters{.Customers = {HarborLofts()}}.Write(s);
    const std::string invoice = InvoiceRecord("1001", 100, "C100", 100.0);
    s.WriteDataFile("INVOI.DB", invoice);
    s.WriteDataFile("CUSTREC.DB", OthersReceipt(0));
    const std::string others = OthersReceipt(c.others);
    const std::string cue = F(8);
    CueTerminal terminal(s.Clock(), cue, [&s, &others] { s.WriteDataFile("CUSTREC.DB", others); });
    terminal.RecordFrames(true);
    ReceiptOfSixtyThenCueThenSave(terminal, cue);
    EXPECT_FALSE(RunOn(s, terminal));
    const std::string receipts = s.ReadDataFile("CUSTREC.DB");
    const auto length = static_cast<size_t>(LayoutOf("CUSTREC").RecordLength);
    bool said = false;
    for (const Screen& frame : terminal.Frames()) {
      said = said || DumpScreen(frame).find("more than is left to pay") != std::string::npos;
    }
    EXPECT_EQ(said, c.refused);
    if (c.refused) {
      // Nothing of this receipt is on file: no record, no Paid flag.
      EXPECT_EQ(receipts, others);
      EXPECT_EQ(s.ReadDataFile("INVOI.DB"), invoice);
      // The entry stays on screen as typed, to be put right.
      EXPECT_TRUE(s.State().Form.Edit.Changed);
    } else {
      ASSERT_EQ(receipts.size(), others.size() + length);
      EXPECT_EQ(receipts.substr(0, others.size()), others);
      EXPECT_DOUBLE_EQ(NamedRecord("CUSTREC", receipts.substr(others.size())).Number("APPL1"),
                       60.0);
      EXPECT_EQ(NamedRecord::Of("INVOI", s.ReadDataFile("INVOI.DB")).Text("PAID"), c.paid);
    }
  }
}

}  // namespace
}  // namespace warble::scenario
