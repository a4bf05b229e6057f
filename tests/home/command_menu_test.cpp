// The home scene in its menu mode: the four commands, the cursor, the held
// keys that must not act twice, the hand-overs by scene number, and the
// layout of the panels and the party, read from the frame's draw calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/save_data.h"
#include "scenes/home_scene.h"
#include "tests/home/home_fixture.h"

namespace {

using home_test::DrawKind;
using home_test::DrawTraceEntry;
using home_test::Trace;

class CommandMenuTest : public home_test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    AddCharacters({1, 2, 3, 1, 2, 3});
    LoadPictures();
    LoadSounds();
    // Start-up: the first organiser makes the first-time roster.
    { COrganize firstRoster(State()); }
    State().sceneId = kSceneHome;
    home_ = std::make_unique<CSTM>(State());
    Step({});
  }
  void ReleaseScreens() override { home_.reset(); }

  // One frame of the home scene with exactly these keys down.
  Trace Step(std::initializer_list<int> keys) {
    HoldKeys(keys);
    return SceneFrame(*home_);
  }
  // Press these keys for one frame, then release them for one.
  void Tap(std::initializer_list<int> keys) {
    Step(keys);
    Step({});
  }
  void MoveCursorTo(int command) {
    while (home_->menu->cursor != command) Tap({kKeyDown});
    SoundsPlayed();
  }

  std::unique_ptr<CSTM> home_;
};

TEST_F(CommandMenuTest, CursorWrapsBothWays) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> frames;  // keys down on each pressed frame
    int cursor;
  };
  const std::vector<Case> cases = {
      {"up from the first command", {{kKeyUp}}, 3},
      {"down from the last command", {{kKeyUp}, {kKeyDown}}, 0},
      {"down three times", {{kKeyDown}, {kKeyDown}, {kKeyDown}}, 3},
      {"up and down on the same frame", {{kKeyUp, kKeyDown}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home_->menu->cursor = 0;
    for (const std::vector<int>& keys : c.frames) {
      HoldKeys({});
      for (int key : keys) kit::testing::SetKeyDown(key, true);
      SceneFrame(*home_);
      // Every move asks for "key"; a second request on one frame restarts it.
      EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"key"});
      Step({});
    }
    EXPECT_EQ(home_->menu->cursor, c.cursor);
    EXPECT_EQ(State().sceneId, kSceneHome);
  }
}

TEST_F(CommandMenuTest, ZActsOnTheCommandUnderTheCursor) {
  struct Case {
    int command;
    int sceneId;
    int mode;
    const char* sound;
    bool saved;
  };
  const std::vector<Case> cases = {
      {0, kSceneHome, 1, "z", false},
      {1, kSceneDungeonSelect, 0, "z", false},
      {2, kSceneRecruitment, 0, "z", false},
      {3, kSceneHome, 0, "win", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    State().sceneId = kSceneHome;
    home_->mode = 0;
    home_->organiser.reset();
    std::filesystem::remove(kSaveFileName);
    Step({});
    MoveCursorTo(c.command);

    Step({kKeyZ});
    EXPECT_EQ(State().sceneId, c.sceneId);
    EXPECT_EQ(home_->mode, c.mode);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{c.sound});
    EXPECT_EQ(std::filesystem::exists(kSaveFileName), c.saved);
    if (c.mode == 0) {
      // The menu stays, with its cursor where it was.
      ASSERT_NE(home_->menu, nullptr);
      EXPECT_EQ(home_->menu->cursor, c.command);
    } else {
      EXPECT_EQ(home_->menu, nullptr);
    }
  }
}

TEST_F(CommandMenuTest, XGoesToTheTitleAndZOnTheSameFrameWins) {
  Step({kKeyX});
  EXPECT_EQ(State().sceneId, kSceneTitle);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});

  State().sceneId = kSceneHome;
  Step({});
  MoveCursorTo(1);
  Step({kKeyZ, kKeyX});
  EXPECT_EQ(State().sceneId, kSceneDungeonSelect);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"z"});
}

TEST_F(CommandMenuTest, KeyHeldFromTheTitleActsOnlyWhenPressedAgain) {
  home_.reset();
  HoldKeys({kKeyZ});
  home_ = std::make_unique<CSTM>(State());
  for (int frame = 0; frame < 3; ++frame) Step({kKeyZ});
  EXPECT_EQ(home_->mode, 0);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{});
  Step({});
  Step({kKeyZ});
  EXPECT_EQ(home_->mode, 1);
}

TEST_F(CommandMenuTest, ZHeldFromTheTitleAfterXDoesNotOpenTheOrganiser) {
  // The menu survives the visit to the title, so its own Z counter must be
  // held off by the X that left: the Z that leaves the title is still down.
  ASSERT_EQ(home_->menu->cursor, 0);
  Step({kKeyX});
  ASSERT_EQ(State().sceneId, kSceneTitle);
  SoundsPlayed();
  State().sceneId = kSceneHome;
  for (int frame = 0; frame < 3; ++frame) Step({kKeyZ});
  EXPECT_EQ(home_->mode, 0);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{});
  Step({});
  Step({kKeyZ});
  EXPECT_EQ(home_->mode, 1);
}

TEST_F(CommandMenuTest, XStillHeldOnComingBackFromTheDungeonSelectionDoesNothing) {
  MoveCursorTo(1);
  Step({kKeyZ});
  ASSERT_EQ(State().sceneId, kSceneDungeonSelect);
  // The dungeon selection runs (not this menu) and is left with X, which
  // stays down as the home scene comes back.
  State().sceneId = kSceneHome;
  for (int frame = 0; frame < 3; ++frame) Step({kKeyX});
  EXPECT_EQ(State().sceneId, kSceneHome);
  EXPECT_EQ(home_->menu->cursor, 1);
  Step({});
  Step({kKeyX});
  EXPECT_EQ(State().sceneId, kSceneTitle);
}

TEST_F(CommandMenuTest, OrganiserOpensAndClosesIntoAFreshMenu) {
  MoveCursorTo(3);
  Step({});
  MoveCursorTo(0);
  Step({kKeyZ});
  ASSERT_EQ(home_->mode, 1);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"z"});
  // The Z that opened it is still down: the organiser does not take it.
  Step({kKeyZ});
  ASSERT_NE(home_->organiser, nullptr);
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 1, 2, 3}));
  Step({});
  // The party is full, so X closes it; held on, X does not reach the title.
  Step({kKeyX});
  EXPECT_EQ(home_->mode, 0);
  EXPECT_EQ(home_->organiser, nullptr);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});
  for (int frame = 0; frame < 3; ++frame) Step({kKeyX});
  EXPECT_EQ(State().sceneId, kSceneHome);
  ASSERT_NE(home_->menu, nullptr);
  EXPECT_EQ(home_->menu->cursor, 0);
}

TEST_F(CommandMenuTest, SavingTwiceWritesTheFileTwice) {
  MoveCursorTo(3);
  Step({kKeyZ});
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"win"});
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
  Step({});
  State().money = 77;
  Step({kKeyZ});
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"win"});
  EXPECT_EQ(ReadFile(kSaveFileName), "77\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
  EXPECT_EQ(home_->menu->cursor, 3);
}

TEST_F(CommandMenuTest, SaveThatCannotBeWrittenSoundsRefusedAndSaysSo) {
  // Folders where the file or its temporary goes: no one can write there.
  for (const char* blocked : {"save.dat", "save.dat.tmp"}) {
    SCOPED_TRACE(blocked);
    std::filesystem::create_directory(blocked);
    MoveCursorTo(3);
    Step({kKeyZ});
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});
    EXPECT_EQ(State().sceneId, kSceneHome);
    EXPECT_FALSE(std::filesystem::is_regular_file(kSaveFileName));
    // The notice stands in the description box until the cursor moves.
    const Trace failed = Step({});
    const DrawTraceEntry* notice = FindText(failed, "セーブできませんでした");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(FindText(failed, "セーブします"), nullptr);
    EXPECT_GE(notice->y1, 420);
    Tap({kKeyDown});
    Tap({kKeyUp});
    SoundsPlayed();
    const Trace moved = Step({});
    EXPECT_EQ(FindText(moved, "セーブできませんでした"), nullptr);
    EXPECT_NE(FindText(moved, "セーブします"), nullptr);

    // Failing again, then saving once the way is clear: the notice goes and
    // the save sounds as one.
    Step({kKeyZ});
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});
    Step({});
    std::filesystem::remove(blocked);
    Step({kKeyZ});
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"win"});
    const Trace saved = Step({});
    EXPECT_EQ(FindText(saved, "セーブできませんでした"), nullptr);
    EXPECT_NE(FindText(saved, "セーブします"), nullptr);
    EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
    std::filesystem::remove(kSaveFileName);
  }
}

// The texts of the description box this frame, top to bottom.
std::vector<DrawTraceEntry> DescriptionTexts(const Trace& trace) {
  std::vector<DrawTraceEntry> texts;
  for (const DrawTraceEntry& entry : trace) {
    if (entry.kind == DrawKind::Text && entry.y1 >= 408) texts.push_back(entry);
  }
  return texts;
}

TEST_F(CommandMenuTest, StartUpNoticeAboutTheSaveIsShownOnceOnTheDescriptionLine) {
  // What start-up found wrong with the save file, as the first menu shows
  // it: in two lines inside the description box, in place of the
  // description, until the cursor first moves.
  struct Case {
    const char* what;
    std::vector<kit::testing::FileCallFault> faults;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"refused", {}, "many\n", {"セーブデータを読めませんでした（壊れています）", "save.dat.rejected に残しました"}},
      {"not readable",
       {{"open", "save.dat", EACCES}},
       "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n",
       {"セーブデータを読めませんでした（権限がありません）", "save.dat.rejected.1 に残しました"}},
      {"not readable nor movable",
       {{"read", "save.dat", EIO}, {"rename-noreplace", "save.dat", EACCES}},
       "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n",
       {"セーブデータを読めませんでした（読み込みエラー）", "移せないため、save.dat には上書きしません"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home_.reset();
    WriteFile(kSaveFileName, c.bytes);
    for (const auto& fault : c.faults) kit::testing::FailFileCall(fault);
    SaveData().Load(State());
    home_ = std::make_unique<CSTM>(State());
    const std::vector<DrawTraceEntry> shown = DescriptionTexts(Step({}));
    ASSERT_EQ(shown.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(shown[i].text, c.lines[i]);
      // Inside the box, which ends at x 620.
      EXPECT_LE(shown[i].x2, 610) << shown[i].text;
    }
    EXPECT_GT(shown[1].y1, shown[0].y1);
    // Both lines inside the box, which reaches from just below the party
    // panels to the foot of the screen.
    EXPECT_GT(shown[0].y1, 405);
    EXPECT_LE(shown[1].y1 + 24, 478);
    // It stays while the player reads, and goes with the first cursor move.
    EXPECT_EQ(DescriptionTexts(Step({})).size(), 2u);
    Tap({kKeyDown});
    const std::vector<DrawTraceEntry> moved = DescriptionTexts(Step({}));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].text, "ダンジョンに出撃します");
    // Once shown, it is never shown again.
    EXPECT_EQ(State().homeNotice[0], "");
  }
}

TEST_F(CommandMenuTest, EveryNoticeOfASaveFitsTheDescriptionBox) {
  struct Case {
    kit::testing::FileCallFault fault;
    const char* sound;
  };
  const std::vector<Case> cases = {
      {{"write", "save.dat.tmp", ENOSPC}, "x"},
      {{"open", "save.dat.tmp", EACCES}, "x"},
      {{"fsync", "save.dat.tmp", EIO}, "x"},
      {{"fsync", ".", EIO}, "win"},  // saved; only the flush of the folder is not sure
  };
  MoveCursorTo(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.call + " " + c.fault.path);
    kit::testing::FailFileCall(c.fault);
    Step({kKeyZ});
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{c.sound});
    const std::vector<DrawTraceEntry> shown = DescriptionTexts(Step({}));
    ASSERT_EQ(shown.size(), 2u);
    for (const DrawTraceEntry& line : shown) EXPECT_LE(line.x2, 610) << line.text;
  }
}

TEST_F(CommandMenuTest, DrawsBackdropButtonsPanelsDescriptionAndParty) {
  Tap({kKeyDown});
  const Trace trace = Step({});

  // The backdrop first: faint, centred, three quarters of its size.
  ASSERT_FALSE(trace.empty());
  const DrawTraceEntry& backdrop = trace.front();
  EXPECT_EQ(backdrop.kind, DrawKind::ImageRotated);
  EXPECT_EQ(backdrop.handle, State().titleFrames[0]);
  EXPECT_DOUBLE_EQ(backdrop.scale, 0.75);
  EXPECT_EQ(backdrop.blendMode, 1);
  EXPECT_EQ(backdrop.blendAlpha, 100);
  EXPECT_EQ((backdrop.x1 + backdrop.x2) / 2, 320);
  EXPECT_EQ((backdrop.y1 + backdrop.y2) / 2, 210);

  // Nine panels, each filled red at 100 and ringed twice in white.
  std::vector<std::vector<int>> fills;
  for (const DrawTraceEntry& rect : Only(trace, DrawKind::Rect)) {
    if (!rect.filled) {
      EXPECT_EQ(rect.colour, kit::MakeColour(255, 255, 255));
      continue;
    }
    EXPECT_EQ(rect.colour, kit::MakeColour(200, 0, 0));
    EXPECT_EQ(rect.blendAlpha, 100);
    fills.push_back(Corners(rect));
  }
  const std::vector<std::vector<int>> expectedFills = {
      {30, 30, 130, 80},    {80, 90, 180, 140},   {30, 150, 130, 200},
      {30, 210, 130, 260},  {220, 30, 620, 120},  {220, 125, 620, 215},
      {220, 220, 620, 310}, {220, 315, 620, 405}, {30, 420, 620, 475},
  };
  EXPECT_EQ(fills, expectedFills);
  EXPECT_EQ(Only(trace, DrawKind::Rect).size(), 9u * 3u);

  for (const char* label : {"編成", "出撃", "募集", "セーブ"})
    EXPECT_NE(FindText(trace, label), nullptr) << label;
  const DrawTraceEntry* description = FindText(trace, "ダンジョンに出撃します");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->x1, 40);
  EXPECT_EQ(description->y1, 435);

  // The party: slot k in panel k, portrait, name, caption and the stats.
  const Trace portraits = Only(trace, DrawKind::ImageStretched);
  ASSERT_EQ(portraits.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const int x0 = 222;
    const int y0 = 32 + 95 * k;
    EXPECT_EQ(Corners(portraits[k]), (std::vector<int>{x0, y0, x0 + 86, y0 + 86}));
    EXPECT_EQ(portraits[k].handle, State().characters[k]->portrait);
    const CharactorData& chara = *State().characters[k];
    struct Expected {
      std::string text;
      int x, y, font;
    };
    const std::vector<Expected> texts = {
        {chara.name, x0 + 90, y0 + 5, State().font22},
        {chara.caption, x0 + 90, y0 + 45, State().font22},
        {"HP  " + std::to_string(chara.hp), x0 + 205, y0 + 5, State().font14},
        {"SP  " + std::to_string(chara.sp), x0 + 305, y0 + 5, State().font14},
        {"こうげき  " + std::to_string(chara.attack), x0 + 205, y0 + 23, State().font14},
        {"ぼうぎょ  " + std::to_string(chara.defence), x0 + 305, y0 + 23, State().font14},
        {"まりょく  " + std::to_string(chara.magic), x0 + 205, y0 + 41, State().font14},
        {"せいしん  " + std::to_string(chara.spirit), x0 + 305, y0 + 41, State().font14},
        {"すばやさ  " + std::to_string(chara.speed), x0 + 205, y0 + 59, State().font14},
        {"うん      " + std::to_string(chara.luck), x0 + 305, y0 + 59, State().font14},
    };
    for (const Expected& expected : texts) {
      const DrawTraceEntry* text = FindText(trace, expected.text);
      ASSERT_NE(text, nullptr) << expected.text;
      EXPECT_EQ((std::vector<int>{text->x1, text->y1, text->handle}),
                (std::vector<int>{expected.x, expected.y, expected.font}))
          << expected.text;
      EXPECT_EQ(text->colour, kit::MakeColour(255, 255, 255));
    }
  }
}

TEST_F(CommandMenuTest, SlotNamingNoCharacterLeavesItsPanelEmpty) {
  State().party = {1, -1, 99, 0};
  const Trace trace = Step({});
  const Trace portraits = Only(trace, DrawKind::ImageStretched);
  ASSERT_EQ(portraits.size(), 2u);
  EXPECT_EQ(portraits[0].y1, 32);
  EXPECT_EQ(portraits[1].y1, 32 + 95 * 3);
}

}  // namespace
