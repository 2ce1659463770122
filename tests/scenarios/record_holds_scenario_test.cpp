// Holds on the records a screen shows, with the holds kept on the run's
// throw-away PostgreSQL server (the records themselves stay in the files of
// the scenario's directory): a customer another operator holds is shown
// read-only with who holds it, what is typed into it is undone and F3 saves
// nothing; the screen holds the record it shows, lets go of it for another
// record, a new one and on leaving, reads a read-only record anew when its
// holder saves, and takes it over once the holder lets go.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../pg/test_server.h"
#include "app/app_state.h"
#include "app/master_screens.h"
#include "app/record_screen.h"
#include "app/screen_context.h"
#include "app/screen_holds.h"
#include "data/pg_connection.h"
#include "data/record_holds.h"
#include "tests/scenarios/harness.h"
#include "tests/scenarios/record_screen_helpers.h"
#include "tests/scenarios/shop.h"
#include "tests/scenarios/transaction_data.h"

namespace warble::scenario {
namespace {

using testing::TestDatabase;

constexpr int kEditMenu = 2;
constexpr int kCustomersItem = 2;

// From the customer form's first field (Kind) to its Name.
void PastKindAccountAndSince(Scenario& s) {
  for (int i = 0; i < 3; ++i) s.Term().Key(kEnter);
}

class HoldsScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!s.HasLibrary()) GTEST_SKIP() << "the build has no screen library";
    if (!db_.Ok()) GTEST_SKIP() << db_.Why();
    ruthDb_ = std::make_unique<PgConnection>(db_.Url());
    samDb_ = std::make_unique<PgConnection>(db_.Url());
    MakeHoldTable(*ruthDb_);
    ruth_ = std::make_unique<RecordHolds>(ruthDb_.get(), "ruth", "pts/3");
    Masters{.Customers = {HarborLofts(), BirchHillFarm()}}.Write(s);
    s.Term().RecordFrames(true);
  }
  // The Customers item runs as sam's program: its screen's holds are sam's.
  void CustomersAsSam(const std::function<void(AppState&)>& screen) {
    s.ReplaceTask(kEditMenu, kCustomersItem, [this, screen](AppState& app) {
      app.Holds = std::make_unique<RecordHolds>(samDb_.get(), "sam", "pts/7");
      screen(app);
      app.Holds.reset();
    });
  }

  Scenario s;
  TestDatabase db_;
  std::unique_ptr<PgConnection> ruthDb_;
  std::unique_ptr<PgConnection> samDb_;
  std::unique_ptr<RecordHolds> ruth_;
};

TEST_F(HoldsScenario, ARecordHeldElsewhereIsShownReadOnlyAndNothingTypedIsKept) {
  ASSERT_FALSE(ruth_->Take(RecordHoldKey("WBCUST", 1)).has_value());
  const std::string before = s.ReadDataFile("WBCUST.DB");
  CustomersAsSam([](AppState& app) { MasterScreen(app, *FindMasterEntry("WBCUST")); });
  ChooseItem(s, kEditMenu, kCustomersItem);
  s.Term().Key(F(4));
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEnter);  // the message's OK
  PastKindAccountAndSince(s);
  s.Term().Type("Z");  // typed into the name: undone, the message again
  s.Term().Key(kEnter);
  s.Term().Key(F(3));  // refused, the message again
  s.Term().Key(kEnter);
  s.Term().Key(kEsc);  // nothing changed: nothing asked
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ReadDataFile("WBCUST.DB"), before);
  EXPECT_TRUE(Showed(s.Term(), "In use by ruth on pts/3 since "));
  EXPECT_EQ(Appearances(s.Term(), "In use by ruth on pts/3 since "), 3);
  EXPECT_TRUE(Showed(s.Term(), "Read only: in use by ruth"));
  EXPECT_FALSE(Showed(s.Term(), "Save changes?"));
  // ruth's hold was never taken from her.
  EXPECT_TRUE(ruth_->Holds(RecordHoldKey("WBCUST", 1)));
  EXPECT_FALSE(samDb_
                   ->Exec("SELECT pg_try_advisory_lock($1::int4, 1)",
                          {SqlText(std::to_string(HoldFileId("WBCUST")))})
                   .Cell(0, 0) == "t");
}

TEST_F(HoldsScenario, ARecordNobodyHoldsIsEditedAndSavedAsEver) {
  ASSERT_FALSE(ruth_->Take(RecordHoldKey("WBCUST", 1)).has_value());
  CustomersAsSam([](AppState& app) { MasterScreen(app, *FindMasterEntry("WBCUST")); });
  ChooseItem(s, kEditMenu, kCustomersItem);
  s.Term().Key(F(4));
  s.Term().Type("C200");
  s.Term().Key(kEnter);
  PastKindAccountAndSince(s);
  s.Term().Type("Birch Hill Farms");
  s.Term().Key(F(3));
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  Customer saved = BirchHillFarm();
  saved.Name = "Birch Hill Farms";
  EXPECT_EQ(s.ReadDataFile("WBCUST.DB"), CustomerRecord(HarborLofts()) + CustomerRecord(saved));
  EXPECT_FALSE(Showed(s.Term(), "In use by"));
  EXPECT_FALSE(Showed(s.Term(), "Read only"));
  // Let go of on the save and on leaving.
  EXPECT_FALSE(ruth_->Take(RecordHoldKey("WBCUST", 2)).has_value());
}

// The screen's hold, step by step, inside the running customer screen's
// task (its form loaded, its files open).
TEST_F(HoldsScenario, TheHoldFollowsTheRecordShownAndAReadOnlyRecordIsReadAnew) {
  ASSERT_FALSE(ruth_->Take(RecordHoldKey("WBCUST", 1)).has_value());
  const HoldKey first = RecordHoldKey("WBCUST", 1);
  const HoldKey second = RecordHoldKey("WBCUST", 2);
  Customer renamed = HarborLofts();
  renamed.Name = "Harbor Lofts LLC";
  CustomersAsSam([&](AppState& app) {
    RunningScreen running{ScreenContext(app)};
    const ScreenContext& ctx = running.App;
    ASSERT_NE(ctx.Holds, nullptr);
    // A new record holds nothing.
    FollowRecordHold(running);
    EXPECT_FALSE(running.Hold.has_value());
    // Record 2: sam's own while shown.
    ShowStoredRecord(ctx, 2);
    FollowRecordHold(running);
    EXPECT_FALSE(ShownReadOnly(running));
    EXPECT_TRUE(ctx.Holds->Holds(second));
    const std::optional<Holder> samHolds = ruth_->Take(second);
    ASSERT_TRUE(samHolds.has_value());
    EXPECT_EQ(samHolds->Operator, "sam");
    EXPECT_EQ(samHolds->Terminal, "pts/7");
    // Record 1, which ruth holds: record 2 is let go of, record 1 read-only.
    ShowStoredRecord(ctx, 1);
    FollowRecordHold(running);
    EXPECT_FALSE(ctx.Holds->Holds(second));
    EXPECT_TRUE(ShownReadOnly(running));
    EXPECT_EQ(ReadOnlyNote(running), "Read only: in use by ruth");
    EXPECT_TRUE(running.SayInUse);
    running.SayInUse = false;
    // ruth saves a new name: the next key reads it anew.
    s.WriteDataFile("WBCUST.DB", CustomerRecord(renamed) + CustomerRecord(BirchHillFarm()));
    ctx.Form.Edit.KeyCode = 13;
    FollowRecordHold(running);
    EXPECT_EQ(ctx.Form.Values[0][0], CustomerRecord(renamed));
    EXPECT_TRUE(ShownReadOnly(running));
    // ruth lets go: the next look makes it sam's.
    ruth_->Release(first);
    FollowRecordHold(running);
    EXPECT_FALSE(ShownReadOnly(running));
    EXPECT_TRUE(ctx.Holds->Holds(first));
    EXPECT_EQ(ReadOnlyNote(running), "");
    // A new record, then leaving: nothing held.
    StartNewRecord(ctx);
    FollowRecordHold(running);
    EXPECT_FALSE(ctx.Holds->Holds(first));
    ShowStoredRecord(ctx, 2);
    FollowRecordHold(running);
    EXPECT_TRUE(ctx.Holds->Holds(second));
    LeaveScreen(running);
    EXPECT_FALSE(ctx.Holds->Holds(second));
  });
  ChooseItem(s, kEditMenu, kCustomersItem);
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(ruth_->Take(first).has_value());
  EXPECT_FALSE(ruth_->Take(second).has_value());
}

// Without a database (the record files) the screens hold nothing and say
// nothing of holds.
TEST_F(HoldsScenario, OnTheRecordFilesNothingIsHeldOrSaid) {
  ASSERT_FALSE(ruth_->Take(RecordHoldKey("WBCUST", 1)).has_value());
  s.ReplaceTask(kEditMenu, kCustomersItem, [](AppState& app) {
    app.Holds = std::make_unique<RecordHolds>(nullptr, "sam", "pts/7");
    MasterScreen(app, *FindMasterEntry("WBCUST"));
  });
  ChooseItem(s, kEditMenu, kCustomersItem);
  s.Term().Key(F(4));
  s.Term().Type("C100");
  s.Term().Key(kEnter);
  s.Term().Key(kEsc);
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(Showed(s.Term(), "In use by"));
  EXPECT_FALSE(Showed(s.Term(), "Read only"));
}

}  // namespace
}  // namespace warble::scenario
