// The party organiser: the party operations that keep the roster and the
// four slots together, the paged grid and its cursor, the sorts, the full
// picture, leaving only with a full party, and the layout of its draws.
#include "scenes/organiser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenes/member.h"
#include "tests/home/home_fixture.h"

namespace {

using home_test::DrawKind;
using home_test::DrawTraceEntry;
using home_test::Trace;

// Index into the headless input's key array. Only AnswerWaits uses it; the other keys go through
// HoldKeys.
constexpr int kSpace = 0x39;

// The organiser works on the shared State() rather than on a roster of its own, so tests write the
// roster and party there, drive the screen a frame at a time, and read the same State() back.
class OrganiserTest : public home_test::HomeTest {
 protected:
  // The base set-up has to come first, as the lines after it fill its State(). The six characters
  // get the indices 0 to 5 that every roster below refers to.
  void SetUp() override {
    HomeTest::SetUp();
    // A B C D E F with rarities 3 1 2 1 3 2.
    AddCharacters({3, 1, 2, 1, 3, 2});
    SetUpFirstRoster(State());
  }
  // Destroys the organiser when the base fixture asks for it, rather than with this class's own
  // members. Resetting an empty pointer does nothing, so tests that never open an organiser need
  // no special case.
  void ReleaseScreens() override { organiser_.reset(); }

  // The roster as given (character index, in party), and the party slots.
  void SetRoster(const std::vector<std::pair<int, bool>>& entries, std::array<int, 4> party) {
    // Entries keep the order given and nothing is checked against the party slots, so a test can
    // set up a roster and a party that disagree.
    State().roster.clear();
    for (const auto& [charaIndex, inParty] : entries) {
      State().roster.push_back(MakeMember(State(), charaIndex, inParty));
    }
    State().party = party;
  }
  // Character indices in roster order, which makes the effect of a sort visible.
  std::vector<int> RosterIndices() {
    std::vector<int> indices;
    for (const CMember& member : State().roster) indices.push_back(member.charaIndex);
    return indices;
  }
  // Flags by roster position, not by character index. After a sort they only make sense next to
  // RosterIndices.
  std::vector<bool> InParty() {
    std::vector<bool> flags;
    for (const CMember& member : State().roster) flags.push_back(member.inParty);
    return flags;
  }

  // A new organiser, run once with no key down so that its keys count.
  COrganize& Open() {
    // Assigning destroys the organiser of an earlier Open, so a reference returned by that call
    // must not be used afterwards. Constructing one also puts the roster into character order.
    organiser_ = std::make_unique<COrganize>(State());
    Step({});
    return *organiser_;
  }
  // One frame with exactly these keys down; an empty list releases them all. The result is what
  // that frame drew.
  Trace Step(std::initializer_list<int> keys) {
    HoldKeys(keys);
    return Frame(*organiser_);
  }
  // Runs two frames, one with the keys down and one with none, so that the next Tap counts as a
  // new press. Only the first frame's draws are returned; what the release frame drew is dropped.
  Trace Tap(std::initializer_list<int> keys) {
    Trace trace = Step(keys);
    Step({});
    return trace;
  }

  // Presses Space while the game waits for a key, and notes every frame
  // shown meanwhile.
  void AnswerWaits() {
    // The script ignores its frame number and sets the key each time it is called, so any number
    // of waits get answered. It never releases the key itself.
    kit::testing::SetInputScript(
        [](std::uint64_t, int, kit::testing::InputState& input) { input.keys[kSpace] = 1; });
    // The hook stores a copy of each frame and keeps a pointer to this fixture. The list only
    // grows until a test clears it.
    kit::testing::SetFrameHook([this](std::uint64_t) { shownFrames_.push_back(kit::testing::FrameTrace()); });
  }
  // Wants the message in white at the top left corner; the same text elsewhere or in another
  // colour does not count. Without AnswerWaits no frames are noted and this is false.
  bool ShowedMismatch() const {
    for (const Trace& frame : shownFrames_) {
      const DrawTraceEntry* text = FindText(frame, "数が合いません");
      if (text != nullptr && text->x1 == 0 && text->y1 == 0 &&
          text->colour == kit::MakeColour(255, 255, 255)) {
        return true;
      }
    }
    return false;
  }

  // Empty until a test opens an organiser; Step needs it filled.
  std::unique_ptr<COrganize> organiser_;
  std::vector<Trace> shownFrames_;
};

TEST_F(OrganiserTest, FirstOrganiserOfARunMakesTheFirstRosterOnce) {
  State().roster.clear();
  // Deliberately unlike the expected party, so that 0, 1, 2, 3 can only have come from the
  // constructor.
  State().party = {5, 5, 5, 5};
  State().firstRosterMade = false;
  { COrganize first(State()); }
  EXPECT_EQ(RosterIndices(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(InParty(), (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 1, 2, 3}));

  // A loaded roster is kept by every later organiser, sorted by character.
  SetRoster({{5, false}, {3, true}, {0, true}, {4, true}, {1, true}}, {3, 0, 4, 1});
  { COrganize later(State()); }
  // Sorting moves whole entries: character 5 goes from the front to the end and takes its cleared
  // flag along. The slots keep their own order, 3, 0, 4, 1.
  EXPECT_EQ(RosterIndices(), (std::vector<int>{0, 1, 3, 4, 5}));
  EXPECT_EQ(InParty(), (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(State().party, (std::array<int, 4>{3, 0, 4, 1}));
}

TEST_F(OrganiserTest, PartyOperations) {
  enum class Op { kAdd, kRemove };
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> roster;
    std::array<int, 4> party;
    Op op;
    // A position in the roster, neither a slot nor a character index. For a removal, -1 means
    // whoever stands in the last filled slot.
    int position;
    // 0 when the operation was done or there was nothing to do, -1 when it was refused. In the
    // refused cases both the party and the flags stay as they were.
    int result;
    std::array<int, 4> partyAfter;
    std::vector<bool> inPartyAfter;
    // Kept apart from the result because not every refusal is announced: a position outside the
    // roster gives -1 without the message.
    bool mismatchShown;
  };
  // The case with two copies shows how slots and flags are matched. Position 1 holds character 0,
  // and the party 1, 0, 2, 0 has it first in slot 1. That slot is taken out and the later ones
  // move up, giving 1, 2, 0, -1. The flag cleared is the one at position 1, so the other copy at
  // position 0 stays in the party.
  const std::vector<Case> cases = {
      {"add into the first empty slot",
       {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}},
       {0, 1, 2, -1},
       Op::kAdd,
       4,
       0,
       {0, 1, 2, 4},
       {true, true, true, false, true},
       false},
      {"add to a full party replaces the last slot",
       {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}},
       {0, 1, 2, 3},
       Op::kAdd,
       4,
       0,
       {0, 1, 2, 4},
       {true, true, true, false, true},
       false},
      {"remove the second member moves the later ones forward",
       {{0, true}, {1, true}, {2, true}, {3, true}},
       {0, 1, 2, 3},
       Op::kRemove,
       1,
       0,
       {0, 2, 3, -1},
       {true, false, true, true},
       false},
      {"remove the last filled slot",
       {{0, true}, {1, true}, {2, true}, {3, false}},
       {0, 1, 2, -1},
       Op::kRemove,
       -1,
       0,
       {0, 1, -1, -1},
       {true, true, false, false},
       false},
      {"remove from an empty party does nothing",
       {{0, false}, {1, false}},
       {-1, -1, -1, -1},
       Op::kRemove,
       -1,
       0,
       {-1, -1, -1, -1},
       {false, false},
       false},
      {"two copies: removing one clears the first slot holding it",
       {{0, true}, {0, true}, {1, true}, {2, true}},
       {1, 0, 2, 0},
       Op::kRemove,
       1,
       0,
       {1, 2, 0, -1},
       {true, false, true, true},
       false},
      {"replacing a last member the roster does not flag",
       {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}},
       {0, 1, 2, 3},
       Op::kAdd,
       4,
       -1,
       {0, 1, 2, 3},
       {true, true, true, false, false},
       true},
      {"removing a last member the roster does not flag",
       {{0, true}, {1, true}, {2, true}, {3, false}},
       {0, 1, 2, 3},
       Op::kRemove,
       -1,
       -1,
       {0, 1, 2, 3},
       {true, true, true, false},
       true},
      {"an empty roster with a full party", {}, {0, 1, 2, 3}, Op::kRemove, -1, -1, {0, 1, 2, 3}, {}, true},
      {"a position outside the roster",
       {{0, true}, {1, false}},
       {0, -1, -1, -1},
       Op::kAdd,
       2,
       -1,
       {0, -1, -1, -1},
       {true, false},
       false},
  };
  // Needed before the first case, because the mismatch message waits for a key.
  AnswerWaits();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A message noted in an earlier case would otherwise count for this one.
    shownFrames_.clear();
    // The script leaves Space down, so each case starts with the keys released.
    kit::testing::HeadlessInput().keys.fill(0);
    SetRoster(c.roster, c.party);
    kit::ClearScreen();
    // The operations are called without an organiser, so no sort runs and the positions are those
    // written in the table.
    const int result =
        c.op == Op::kAdd ? AddToParty(State(), c.position) : RemoveFromParty(State(), c.position);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(State().party, c.partyAfter);
    EXPECT_EQ(InParty(), c.inPartyAfter);
    EXPECT_EQ(ShowedMismatch(), c.mismatchShown);
  }
}

// The search takes a character index and returns the roster position of the first entry that is
// flagged as well. For character 2, position 0 is passed over because its flag is clear, and
// position 2 wins over position 3. A character without a flagged entry gives -1.
TEST_F(OrganiserTest, FindPartyMemberNeedsTheFlag) {
  SetRoster({{2, false}, {1, true}, {2, true}, {2, true}}, {1, 2, 2, -1});
  EXPECT_EQ(FindPartyMember(State(), 2), 2);
  EXPECT_EQ(FindPartyMember(State(), 1), 1);
  EXPECT_EQ(FindPartyMember(State(), 0), -1);
}

TEST_F(OrganiserTest, ZAddsOrRemovesTheCompanionUnderTheCursor) {
  LoadSounds();
  SetRoster({{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}}, {0, 1, 2, 3});
  COrganize& organiser = Open();
  // The cursor is a cell of the current page; on page 0 it equals the roster position.
  organiser.cursor = 4;
  Tap({kKeyZ});
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 1, 2, 4}));
  // Reading the sounds also empties the list, which is why the next check again expects a single
  // "z".
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"z"});
  organiser.cursor = 1;
  Tap({kKeyZ});
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"z"});
  // Character 4 had replaced 3 in the last slot. Taking out 1 then moves 2 and 4 forward, and the
  // flags at positions 1 and 3 are both clear.
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 2, 4, -1}));
  EXPECT_EQ(InParty(), (std::vector<bool>{true, false, true, false, true, false}));
  // Left Shift ignores the cursor, which is still on cell 1, and takes out the last filled slot,
  // here character 4.
  Tap({kKeyLeftShift});
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 2, -1, -1}));
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});
}

TEST_F(OrganiserTest, LeavesOnlyWithFourMembers) {
  LoadSounds();
  SetRoster({{0, true}, {1, true}, {2, true}, {3, false}}, {0, 1, 2, -1});
  COrganize& organiser = Open();
  // With three members the organiser stays open, so the result remains 1, and the hint is drawn in
  // the same frame as the refused press.
  const Trace trace = Tap({kKeyX});
  EXPECT_EQ(organiser.result, 1);
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});
  const DrawTraceEntry* hint = FindText(trace, "四人で出撃しよう");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ((std::vector<int>{hint->x1, hint->y1}), (std::vector<int>{50, 442}));
  EXPECT_EQ(hint->colour, kit::MakeColour(255, 0, 0));

  // Left Shift with an empty party still says "x".
  for (int i = 0; i < 4; ++i) Tap({kKeyLeftShift});
  // Drops the sounds of the four presses before, so that the next check sees one press alone.
  SoundsPlayed();
  Tap({kKeyLeftShift});
  EXPECT_EQ(State().party, (std::array<int, 4>{-1, -1, -1, -1}));
  EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"x"});

  // Each press fills the first empty slot, so going through cells 0 to 3 gives the party in that
  // order.
  for (int cell = 0; cell < 4; ++cell) {
    organiser.cursor = cell;
    Tap({kKeyZ});
  }
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 1, 2, 3}));
  // A single Step, so that the result and the draws are those of the closing frame itself.
  const Trace full = Step({kKeyX});
  EXPECT_EQ(organiser.result, 0);
  EXPECT_EQ(FindText(full, "四人で出撃しよう"), nullptr);
  // It stays closed: every later frame reports 0.
  EXPECT_EQ(organiser.Run(), 0);
}

TEST_F(OrganiserTest, KeyHeldWhenItOpensActsOnlyWhenPressedAgain) {
  SetRoster({{0, true}, {1, true}, {2, true}, {3, true}, {4, false}}, {0, 1, 2, 3});
  // The key has to be down before the organiser is constructed. Open is not used here, because its
  // frame without keys would count as the release.
  HoldKeys({kKeyZ});
  organiser_ = std::make_unique<COrganize>(State());
  for (int frame = 0; frame < 3; ++frame) Step({kKeyZ});
  EXPECT_EQ(InParty(), (std::vector<bool>{true, true, true, true, false}));
  Step({});
  Step({kKeyZ});
  // The cursor starts on cell 0, so the one press that counts takes the first companion out.
  EXPECT_EQ(InParty(), (std::vector<bool>{false, true, true, true, false}));
}

TEST_F(OrganiserTest, CursorAndPaging) {
  LoadSounds();
  // 25 entries: two pages, the second holding only position 24.
  std::vector<std::pair<int, bool>> roster;
  for (int i = 0; i < 25; ++i) roster.emplace_back(i % 6, false);
  SetRoster(roster, {-1, -1, -1, -1});
  struct Case {
    const char* name;
    int page, cursor, key;
    int pageAfter, cursorAfter;
    // Tells a refused move from one that was brought back. Down from page 1, cell 0 aims past the
    // last entry, ends where it began and still plays "key"; a move off the edge of the grid is
    // silent.
    std::vector<std::string> sounds;
  };
  // A page has 24 cells in rows of four. Right from cell 11, the end of the third row, aims at the
  // same row of the next page, position 24 + 8 = 32. The roster ends at position 24, so the cursor
  // lands on cell 0. Left from page 1, cell 0 keeps the row and takes the last column, cell 3.
  const std::vector<Case> cases = {
      {"up from the top row", 0, 2, kKeyUp, 0, 2, {}},
      {"up", 0, 6, kKeyUp, 0, 2, {"key"}},
      {"down", 0, 6, kKeyDown, 0, 10, {"key"}},
      {"down from the bottom row", 0, 21, kKeyDown, 0, 21, {}},
      {"down past the roster's end", 1, 0, kKeyDown, 1, 0, {"key"}},
      {"right", 0, 6, kKeyRight, 0, 7, {"key"}},
      {"right onto the next page lands on its only entry", 0, 11, kKeyRight, 1, 0, {"key"}},
      {"right from the bottom row onto the next page", 0, 23, kKeyRight, 1, 0, {"key"}},
      {"right past the roster's end", 1, 0, kKeyRight, 1, 0, {}},
      {"left", 0, 6, kKeyLeft, 0, 5, {"key"}},
      {"left onto the previous page", 1, 0, kKeyLeft, 0, 3, {"key"}},
      {"left from the first column of page 0", 0, 8, kKeyLeft, 0, 8, {}},
  };
  COrganize& organiser = Open();
  EXPECT_EQ(organiser.lastPage, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Page and cursor are set directly, so no case depends on where the one before it ended.
    organiser.page = c.page;
    organiser.cursor = c.cursor;
    SoundsPlayed();
    Tap({c.key});
    EXPECT_EQ(organiser.page, c.pageAfter);
    EXPECT_EQ(organiser.cursor, c.cursorAfter);
    EXPECT_EQ(SoundsPlayed(), c.sounds);
  }
  // On the last page, the last column has no next page.
  SetRoster(std::vector<std::pair<int, bool>>(48, {0, false}), {-1, -1, -1, -1});
  // This replaces the organiser used above. With 48 entries page 1 is full as well, so it is the
  // lack of a further page that stops the cursor, not a gap in the roster.
  COrganize& full = Open();
  full.page = 1;
  full.cursor = 7;
  Tap({kKeyRight});
  EXPECT_EQ((std::vector<int>{full.page, full.cursor}), (std::vector<int>{1, 7}));
}

TEST_F(OrganiserTest, SortsMoveEntriesButNotThePartyOrTheCursor) {
  // Rarities: A 3, B 1, C 2, D 1, E 3, F 2.
  SetRoster({{4, true}, {0, false}, {3, true}, {1, false}, {2, true}, {5, true}}, {4, 3, 2, 5});
  COrganize& organiser = Open();
  EXPECT_EQ(RosterIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  organiser.cursor = 2;
  // One star for 1 and 3, two for 2 and 5, three for 0 and 4.
  Tap({kKey2});
  // Ascending stars; equal stars keep their order.
  EXPECT_EQ(RosterIndices(), (std::vector<int>{1, 3, 2, 5, 0, 4}));
  // The flags travel with their entries: characters 1 and 0, which are outside the party, now
  // stand at positions 0 and 4.
  EXPECT_EQ(InParty(), (std::vector<bool>{false, true, true, true, false, true}));
  EXPECT_EQ(State().party, (std::array<int, 4>{4, 3, 2, 5}));
  EXPECT_EQ(organiser.cursor, 2);
  Tap({kKey1});
  EXPECT_EQ(RosterIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Leaves the roster in star order, so that the next organiser has to restore character order
  // itself.
  Tap({kKey2});
  Open();
  EXPECT_EQ(RosterIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(OrganiserTest, FullPictureShowsAloneAndClosesOnZXOrC) {
  LoadPictures();
  LoadSounds();
  SetRoster({{0, true}, {1, true}, {2, true}, {3, true}, {4, false}}, {0, 1, 2, 3});
  for (int closeKey : {kKeyZ, kKeyX, kKeyC}) {
    SCOPED_TRACE(closeKey);
    COrganize& organiser = Open();
    organiser.cursor = 4;
    Tap({kKeyC});
    // The zoom holds the roster position of the picture shown, and -1 while none is.
    EXPECT_EQ(organiser.zoom, 4);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"z"});
    // While it is shown, other keys do nothing.
    Tap({kKeyLeft});
    Tap({kKeyLeftShift});
    EXPECT_EQ(organiser.cursor, 4);
    EXPECT_EQ(State().party, (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{});
    const Trace trace = Step({});
    // The background and the picture are the only draws; panel, grid and party row are left out.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].kind, DrawKind::ImageRotated);
    EXPECT_EQ(trace[1].kind, DrawKind::ImageStretched);
    EXPECT_EQ(Corners(trace[1]), (std::vector<int>{80, 0, 560, 480}));
    EXPECT_EQ(trace[1].handle, State().characters[4]->bodyImage);
    Tap({closeKey});
    EXPECT_EQ(organiser.zoom, -1);
    // The party is full, so X would leave from the grid. Here it only closes the picture, and the
    // organiser stays open.
    EXPECT_EQ(organiser.result, 1);
    EXPECT_EQ(SoundsPlayed(), std::vector<std::string>{"z"});
  }
}

TEST_F(OrganiserTest, DrawsDetailPanelGridPartyRowArrowsAndHints) {
  // The spell table below has no "nothing", so it draws neither name nor icon but still takes up
  // its row. Rows are 25 apart: Fire is at 165, 190 stays blank and Heal is at 215.
  State().characters[4]->spells = {"fire1", "nothing", "heal1"};
  auto spell = [](const char* id, const char* name, const char* element) {
    auto record = std::make_unique<CSpell>();
    record->id = id;
    record->name = name;
    record->element = element;
    return record;
  };
  State().spellTable.push_back(spell("fire1", "Fire", "fire"));
  State().spellTable.push_back(spell("heal1", "Heal", "heal"));
  LoadPictures();
  // 26 entries so that page 0 is full and page 1 holds two.
  std::vector<std::pair<int, bool>> roster;
  // Gives characters 0 to 3 once, then 4 and 5 in turn, eleven of each. Once sorted, the 4s fill
  // positions 4 to 14 and the 5s positions 15 to 25.
  for (int i = 0; i < 26; ++i) roster.emplace_back(i < 4 ? i : 4 + i % 2, i < 3 || i == 5);
  SetRoster(roster, {0, 1, 2, 5});
  COrganize& organiser = Open();
  organiser.cursor = 4;  // the first E (index 4), rarity 3
  const Trace trace = Step({});
  const CharactorData& chara = *State().characters[4];
  const kit::Colour white = kit::MakeColour(255, 255, 255);

  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().kind, DrawKind::ImageRotated);
  EXPECT_EQ(trace.front().blendAlpha, 100);

  // The detail panel's box, then the companion under the cursor.
  const Trace rects = Only(trace, DrawKind::Rect);
  ASSERT_GE(rects.size(), 3u);
  EXPECT_TRUE(rects[0].filled);
  EXPECT_EQ(Corners(rects[0]), (std::vector<int>{320, 10, 630, 410}));
  EXPECT_EQ(rects[0].colour, kit::MakeColour(200, 0, 0));
  // Later checks rely on the draw order: index 0 is the detail portrait, 1 to 24 are the grid and
  // 25 to 28 the party row.
  const Trace stretched = Only(trace, DrawKind::ImageStretched);
  ASSERT_FALSE(stretched.empty());
  EXPECT_EQ(Corners(stretched[0]), (std::vector<int>{475, 15, 625, 165}));
  EXPECT_EQ(stretched[0].handle, chara.portrait);

  struct Expected {
    std::string text;
    int x, y, font;
  };
  const std::vector<Expected> texts = {
      {chara.name, 330, 15, State().font32},
      {chara.caption, 330, 45, State().font32},
      {"HP  " + std::to_string(chara.hp), 330, 115, State().font24},
      {"SP  " + std::to_string(chara.sp), 330, 140, State().font24},
      {"こうげき  " + std::to_string(chara.attack), 330, 165, State().font24},
      {"ぼうぎょ  " + std::to_string(chara.defence), 330, 190, State().font24},
      {"まりょく  " + std::to_string(chara.magic), 330, 215, State().font24},
      {"せいしん  " + std::to_string(chara.spirit), 330, 240, State().font24},
      {"すばやさ  " + std::to_string(chara.speed), 330, 265, State().font24},
      {"うん      " + std::to_string(chara.luck), 330, 290, State().font24},
      {"・Fire", 480, 165, State().font20},
      {"・Heal", 480, 215, State().font20},
  };
  for (const Expected& expected : texts) {
    const DrawTraceEntry* text = FindText(trace, expected.text);
    ASSERT_NE(text, nullptr) << expected.text;
    EXPECT_EQ((std::vector<int>{text->x1, text->y1, text->handle}),
              (std::vector<int>{expected.x, expected.y, expected.font}))
        << expected.text;
    EXPECT_EQ(text->colour, white);
  }
  // The icons, over the bullets: fire is cell 1, heal cell 6.
  const Trace icons = Only(trace, DrawKind::Image);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ((std::vector<int>{icons[0].x1, icons[0].y1, icons[0].handle}),
            (std::vector<int>{480, 168, State().spellIcons[1]}));
  EXPECT_EQ((std::vector<int>{icons[1].x1, icons[1].y1, icons[1].handle}),
            (std::vector<int>{480, 218, State().spellIcons[6]}));
  std::vector<int> starXs;
  for (const DrawTraceEntry& entry : Only(trace, DrawKind::Text)) {
    if (entry.text == "☆") {
      EXPECT_EQ(entry.y1, 75);
      starXs.push_back(entry.x1);
    }
  }
  // One star for each point of rarity, 30 apart, so three for this character.
  EXPECT_EQ(starXs, (std::vector<int>{330, 360, 390}));

  // The grid: 24 portraits in their cells, then the party row.
  ASSERT_EQ(stretched.size(), 1u + 24u + 4u);
  for (int cell = 0; cell < 24; ++cell) {
    // Cell 5, for example, is column 1 of row 1, with its corner at 74, 64.
    const int x = 10 + 64 * (cell % 4);
    const int y = 64 * (cell / 4);
    EXPECT_EQ(Corners(stretched[1 + cell]), (std::vector<int>{x, y, x + 64, y + 64})) << cell;
  }
  for (int k = 0; k < 4; ++k) {
    const DrawTraceEntry& picture = stretched[25 + k];
    // The party pictures are 74 wide but only 64 apart, so neighbours overlap by 10: the first
    // ends at 424 and the second starts at 414.
    EXPECT_EQ(Corners(picture), (std::vector<int>{350 + 64 * k, 400, 424 + 64 * k, 474})) << k;
    EXPECT_EQ(picture.handle, State().characters[State().party[k]]->portrait);
  }
  // Frames: green round the four party members' cells, red round the cursor.
  std::vector<std::vector<int>> green, red;
  for (const DrawTraceEntry& rect : rects) {
    if (rect.filled) continue;
    if (rect.colour == kit::MakeColour(0, 255, 0)) green.push_back(Corners(rect));
    if (rect.colour == kit::MakeColour(255, 0, 0)) red.push_back(Corners(rect));
  }
  // A frame is three outlines, each one pixel further in than the last. Cell 4 starts the second
  // row, at 10, 64.
  const std::vector<std::vector<int>> cursorFrame = {{10, 64, 74, 128}, {11, 65, 73, 127}, {12, 66, 72, 126}};
  EXPECT_EQ(red, cursorFrame);
  // Sorted by character, the party member F (index 5) is the first F, at position 15.
  ASSERT_EQ(green.size(), 12u);
  EXPECT_EQ(green[0], (std::vector<int>{10, 0, 74, 64}));
  // Cell 15 is column 3 of row 3, so its corner is 202, 192; two pixels further in gives 204, 194
  // to 264, 254.
  EXPECT_EQ(green[11], (std::vector<int>{204, 194, 264, 254}));  // cell 15, inset 2

  const DrawTraceEntry* next = FindText(trace, "→");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ((std::vector<int>{next->x1, next->y1}), (std::vector<int>{266, 130}));
  EXPECT_EQ(FindText(trace, "←"), nullptr);
  EXPECT_EQ(FindText(trace, "四人で出撃しよう"), nullptr);
  const DrawTraceEntry* hint = FindText(trace, "Cキーで画像を拡大表示");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ((std::vector<int>{hint->x1, hint->y1}), (std::vector<int>{50, 462}));

  // Page 1: two portraits, the back arrow, no forward arrow.
  organiser.page = 1;
  organiser.cursor = 0;
  const Trace second = Step({});
  EXPECT_EQ(Only(second, DrawKind::ImageStretched).size(), 1u + 2u + 4u);
  ASSERT_NE(FindText(second, "←"), nullptr);
  EXPECT_EQ(FindText(second, "→"), nullptr);
}

TEST_F(OrganiserTest, EmptyRosterWithAFullPartyDrawsAndLeaves) {
  // What a save file without roster lines leaves behind.
  LoadPictures();
  LoadSounds();
  // Without this the mismatch message would wait for a key that no one presses.
  AnswerWaits();
  SetRoster({}, {0, 1, 2, 3});
  COrganize& organiser = Open();
  for (int key : {kKeyDown, kKeyRight, kKeyLeft, kKeyUp, kKeyZ, kKeyC, kKey1, kKey2}) {
    const Trace trace = Tap({key});
    EXPECT_EQ(organiser.zoom, -1);
    EXPECT_EQ(organiser.cursor, 0);
    // Only the party row shows portraits.
    EXPECT_EQ(Only(trace, DrawKind::ImageStretched).size(), 4u);
  }
  // The last slot names character 3, which has no roster entry, so the removal is refused and the
  // party stays full.
  Tap({kKeyLeftShift});
  EXPECT_TRUE(ShowedMismatch());
  EXPECT_EQ(State().party, (std::array<int, 4>{0, 1, 2, 3}));
  // Leaving depends on the four slots alone, so an empty roster does not keep the player here.
  Tap({kKeyX});
  EXPECT_EQ(organiser.result, 0);
}

TEST_F(OrganiserTest, EntriesAndSlotsNamingNoCharacterAreSkipped) {
  LoadPictures();
  SetRoster({{0, true}, {1, true}, {2, true}, {3, true}}, {0, 1, 2, 3});
  // Opened while the data is still good, so the bad values are only met by the frames that follow
  // and not by the constructor.
  COrganize& organiser = Open();
  // Data that should never be: an entry and a slot outside the table.
  State().roster[1].charaIndex = 40;
  State().party[2] = -7;
  // Puts the cursor on the bad entry, so that the detail panel has to cope with it too.
  organiser.cursor = 1;
  const Trace trace = Step({});
  // No detail portrait, three grid portraits, three party pictures.
  EXPECT_EQ(Only(trace, DrawKind::ImageStretched).size(), 3u + 3u);
  EXPECT_EQ(FindText(trace, "HP  100"), nullptr);
  Tap({kKeyC});
  // C opens the full picture even for the bad entry; there is just no picture to draw.
  EXPECT_EQ(organiser.zoom, 1);
  EXPECT_EQ(Only(Step({}), DrawKind::ImageStretched).size(), 0u);
}

}  // namespace
