// Recruitment: the weighted draw with scripted random numbers, the gold
// check, the flash, the roster growing (at most four copies), leaving, and
// the asking and result screens as drawn.
#include "scenes/recruitment.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "platform/kit.h"
#include "scenes/member.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using kit::testing::DrawKind;
using kit::testing::DrawTraceEntry;

// The screen under test is held by pointer so that it can be built at the end of SetUp, after the
// base set-up and the pictures. Tests drive it through Frame, or set its state, timer, choice and
// drawnIndex directly to start from a chosen point.
class RecruitmentTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    state_.sceneId = kSceneRecruitment;
    state_.titleFrames[0] = LoadPicture("backdrop.png", 40, 40);
    // The size matters to the layout checks: 30 by 31 drawn from (170, -10) to (470, 300) is ten
    // times as large.
    body_ = LoadPicture("body.png", 30, 31);
    recruitment_ = std::make_unique<CALPHA>(state_);
  }

  // Characters with these idNames and rarities, in table order.
  void SetCharacters(const std::vector<std::pair<std::string, int>>& rows) {
    state_.characters.clear();
    for (const auto& [idName, rarity] : rows) {
      auto record = std::make_unique<CharactorData>();
      // Name, idName and caption all differ, so a screen that showed the wrong one would fail the
      // text checks.
      record->name = "name-" + idName;
      record->idName = idName;
      record->caption = "caption-" + idName;
      record->rarity = rarity;
      record->bodyImage = body_;
      state_.characters.push_back(std::move(record));
    }
  }
  // A table with every rarity; character 6 shares character 2's idName.
  void SetStandardCharacters() {
    SetCharacters({{"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}, {"f", 5}, {"c", 2}});
  }

  // One frame of the scene with exactly these keys newly pressed.
  std::vector<DrawTraceEntry> Frame(const std::vector<int>& keys = {}) {
    // Update both acts on the keys and draws, so the keys go in first and the screen is cleared in
    // between to leave a trace of this frame alone.
    Press(keys);
    kit::ClearScreen();
    recruitment_->Update();
    return Trace();
  }

  // Matches the whole text and gives the first hit, or null if there is none. The pointer leads
  // into the trace passed in, so that vector has to outlive it; do not pass a temporary and keep
  // the result.
  static const DrawTraceEntry* FindText(const std::vector<DrawTraceEntry>& trace, const std::string& text) {
    for (const auto& entry : trace) {
      if (entry.kind == DrawKind::Text && entry.text == text) return &entry;
    }
    return nullptr;
  }

  int body_ = -1;
  std::unique_ptr<CALPHA> recruitment_;
};

// The rolls sit on both sides of each boundary: 0 to 49 is one star, 50 to 79 two, 80 to 89 three,
// 90 to 97 four, 98 and 99 five. That makes weights of 50, 30, 10, 8 and 2 in a hundred.
TEST_F(RecruitmentTest, DrawFollowsTheRarityWeights) {
  SetStandardCharacters();
  struct Case {
    int roll;  // GetRandom(99)
    int pick;  // GetRandom(candidates - 1)
    int drawn;
    int lastCandidate;  // candidates - 1, what the pick asks for
  } cases[] = {
      {0, 0, 0, 1},
      {0, 1, 1, 1},
      {49, 1, 1, 1},
      {50, 0, 2, 1},
      // The second two-star character shares the first one's idName, so the
      // draw gives the first.
      {50, 1, 2, 1},
      {79, 0, 2, 1},
      {80, 0, 3, 0},
      {89, 0, 3, 0},
      {90, 0, 4, 0},
      {97, 0, 4, 0},
      {98, 0, 5, 0},
      {99, 0, 5, 0},
  };
  // The scripted numbers are held within what is asked for, so the outcome
  // alone does not show that the roll asks for 0 to 99.
  kit::testing::RecordRandomRequests(true);
  for (const Case& c : cases) {
    // The first number answers the roll for the rarity, the second the pick among the characters
    // of that rarity.
    kit::testing::SetRandomScript({c.roll, c.pick});
    EXPECT_EQ(recruitment_->DrawCompanion(), c.drawn) << "roll " << c.roll << " pick " << c.pick;
    // The order of the two requests counts as well. A pick is asked for even when there is a
    // single candidate, with 0 as its upper limit, so each draw uses exactly two numbers.
    EXPECT_EQ(kit::testing::TakeRandomRequests(), (std::vector<int>{99, c.lastCandidate}))
        << "roll " << c.roll << " pick " << c.pick;
  }
  // Recording is a setting of the kit, not of the fixture, so it is switched off again rather than
  // left on.
  kit::testing::RecordRandomRequests(false);
}

// The search goes down first and up only when nothing lower exists. A roll of 85 asks for three
// stars, and with rarities 1, 2 and 4 the two-star character wins although four is just as near.
// Rarities outside 1 to 5 are reached last, and an empty table gives -1.
TEST_F(RecruitmentTest, MissingRarityFallsToTheNearestRarityThatHasCharacters) {
  struct Case {
    std::vector<std::pair<std::string, int>> characters;
    int roll, pick;
    int drawn;
  } cases[] = {
      {{{"a", 1}, {"b", 2}, {"c", 4}}, 85, 0, 1},  // three stars: none, two stars
      {{{"a", 1}, {"b", 2}, {"c", 4}}, 99, 0, 2},  // five stars: none, four stars
      {{{"a", 4}, {"b", 5}}, 0, 0, 0},             // nothing lower than one star: four stars
      {{{"a", 0}, {"b", 9}}, 0, 1, 1},             // no rarity in range: any character
      {{}, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SetCharacters(c.characters);
    kit::testing::SetRandomScript({c.roll, c.pick});
    EXPECT_EQ(recruitment_->DrawCompanion(), c.drawn)
        << c.characters.size() << " characters, roll " << c.roll;
  }
}

TEST_F(RecruitmentTest, ADrawNeedsOneHundredGold) {
  SetStandardCharacters();
  // INT_MIN is here because taking 100 off before comparing would overflow; the gold has to be
  // compared first. 99 and 100 are the two sides of the limit.
  struct Case {
    int money;
    int moneyAfter;
    int stateAfter;
    std::vector<std::string> sounds;
  } cases[] = {
      {99, 99, CALPHA::kAsking, {"x"}},
      {0, 0, CALPHA::kAsking, {"x"}},
      {-50, -50, CALPHA::kAsking, {"x"}},
      {INT_MIN, INT_MIN, CALPHA::kAsking, {"x"}},
      {100, 0, CALPHA::kDrawing, {"gatya"}},
      {400, 300, CALPHA::kDrawing, {"gatya"}},
      {INT_MAX, INT_MAX - 100, CALPHA::kDrawing, {"gatya"}},
  };
  for (const Case& c : cases) {
    // A paid case leaves the screen drawing, where Z would not start another draw, so each case
    // goes back to asking.
    recruitment_->state = CALPHA::kAsking;
    state_.money = c.money;
    kit::testing::SetRandomScript({0, 0});
    Heard();
    Frame({kKeyZ});
    EXPECT_EQ(state_.money, c.moneyAfter) << c.money;
    EXPECT_EQ(recruitment_->state, c.stateAfter) << c.money;
    if (c.stateAfter == CALPHA::kDrawing) {
      // The frame that starts the draw sets the timer but does not count it down; 89 is first seen
      // one frame later.
      EXPECT_EQ(recruitment_->timer, 90) << c.money;
    }
    EXPECT_EQ(state_.sceneId, kSceneRecruitment) << c.money;
    EXPECT_EQ(Heard(), c.sounds) << c.money;
  }
}

TEST_F(RecruitmentTest, WithNoCharactersADrawIsRefusedAndCostsNothing) {
  // There is gold enough for four draws, so the refusal can come only from the empty character
  // table. The price must not be taken before a character is known to exist.
  state_.money = 400;
  Frame({kKeyZ});
  EXPECT_EQ(state_.money, 400);
  EXPECT_EQ(recruitment_->state, CALPHA::kAsking);
  EXPECT_EQ(Heard(), std::vector<std::string>{"x"});
}

TEST_F(RecruitmentTest, FlashThenResultAndTheCompanionJoinsTheRoster) {
  SetStandardCharacters();
  // Gives the four members that the roster count below starts from.
  SetUpFirstRoster(state_);
  state_.money = 100;
  kit::testing::SetRandomScript({60, 1});  // two stars, the second: character 2 by its idName
  Frame({kKeyZ});
  ASSERT_EQ(recruitment_->state, CALPHA::kDrawing);
  EXPECT_EQ(recruitment_->drawnIndex, 2);
  Heard();

  // The white rises over the first 30 frames as 255 * (90 - timer) / 30, rounded down: timer 75
  // gives 127. It stays at 255 down to timer 30, then falls as 255 * timer / 30, so timer 1 gives
  // 8. The silhouette appears at timer 30, while the white still covers everything.
  struct Step {
    int timer;
    int opacity;
    bool silhouette;
  } steps[] = {{89, 8, false},   {75, 127, false}, {61, 246, false}, {60, 255, false},
               {31, 255, false}, {30, 255, true},  {15, 127, true},  {1, 8, true}};
  std::size_t next = 0;
  // The timer goes from 90 to 1 in these 89 frames. The roster must not grow during them, as the
  // companion joins with the result.
  for (int frame = 0; frame < 89; ++frame) {
    const auto trace = Frame();
    ASSERT_EQ(recruitment_->state, CALPHA::kDrawing);
    ASSERT_EQ(state_.roster.size(), 4u);
    // Steps are matched in order, so they must be listed with falling timers. The end check comes
    // first to keep steps[next] inside the array.
    if (next == std::size(steps) || recruitment_->timer != steps[next].timer) continue;
    const Step& step = steps[next++];
    const auto rects = Only(trace, DrawKind::Rect);
    ASSERT_EQ(rects.size(), 1u) << step.timer;
    EXPECT_EQ(std::vector<int>({rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
              std::vector<int>({0, 0, 640, 480}));
    EXPECT_TRUE(rects[0].filled);
    EXPECT_EQ(rects[0].colour, kWhite);
    EXPECT_EQ(rects[0].blendAlpha, step.opacity) << step.timer;
    const auto bodies = Only(trace, DrawKind::ImageStretched);
    ASSERT_EQ(bodies.size(), step.silhouette ? 1u : 0u) << step.timer;
    if (step.silhouette) {
      EXPECT_EQ(bodies[0].handle, body_);
      EXPECT_EQ(std::vector<int>({bodies[0].x1, bodies[0].y1, bodies[0].x2, bodies[0].y2}),
                std::vector<int>({170, -10, 470, 300}));
      // The picture is drawn without blending and with brightness 0 in all three colours, which
      // turns it black. In the result the brightness is back at 255.
      EXPECT_EQ(bodies[0].blendMode, 0);
      EXPECT_EQ(std::vector<int>({bodies[0].brightnessR, bodies[0].brightnessG, bodies[0].brightnessB}),
                std::vector<int>({0, 0, 0}));
    }
  }
  // Without this, a timer that skipped a listed value would let the remaining steps go unchecked.
  EXPECT_EQ(next, std::size(steps));
  EXPECT_TRUE(Heard().empty());

  // The 90th frame: the result, and the companion joins outside the party.
  auto trace = Frame();
  EXPECT_EQ(recruitment_->state, CALPHA::kResult);
  ASSERT_EQ(state_.roster.size(), 5u);
  // The new member is appended at the back and stays out of the party, so the current party is
  // unchanged.
  EXPECT_FALSE(state_.roster.back().inParty);
  EXPECT_EQ(state_.roster.back().charaIndex, 2);
  EXPECT_EQ(state_.roster.back().rarity, 2);
  EXPECT_EQ(Heard(), std::vector<std::string>{"get"});
  const auto bodies = Only(trace, DrawKind::ImageStretched);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].brightnessR, 255);
  EXPECT_NE(FindText(trace, "name-c"), nullptr);

  // Z goes back to the question, which shows what is left.
  Frame({kKeyZ});
  trace = Frame();
  EXPECT_EQ(recruitment_->state, CALPHA::kAsking);
  EXPECT_NE(FindText(trace, "0"), nullptr);
  EXPECT_EQ(state_.roster.size(), 5u);
}

TEST_F(RecruitmentTest, AFifthCopyCostsGoldAndShowsTheResultButAddsNothing) {
  SetStandardCharacters();
  state_.roster.clear();
  // Three copies to begin with, so the first draw adds the fourth and the next two meet the limit.
  // That gives sizes 4, 4, 4, while all three draws are paid: 1000 - 300 = 700.
  for (int copy = 0; copy < 3; ++copy) state_.roster.push_back(MakeMember(state_, 3, false));
  state_.money = 1000;
  std::vector<std::size_t> sizes;
  for (int draw = 0; draw < 3; ++draw) {
    kit::testing::SetRandomScript({85, 0});  // three stars: character 3
    Frame({kKeyZ});
    // This also covers the Z that closed the previous result, so going back to the question must
    // be silent.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"gatya"}));
    // From timer 90, the 90th frame is the one that reaches the result.
    for (int frame = 0; frame < 90; ++frame) Frame();
    EXPECT_EQ(recruitment_->state, CALPHA::kResult);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"get"}));
    sizes.push_back(state_.roster.size());
    // Back to asking, or the next Z would close the result instead of paying for a draw.
    Frame({kKeyZ});
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 4, 4}));
  EXPECT_EQ(state_.money, 700);
}

TEST_F(RecruitmentTest, EmptyRosterGrowsFromNothing) {
  SetStandardCharacters();
  state_.roster.clear();
  // A roll of 98 is the lowest that gives five stars, and character 5 is the only one of that
  // rarity. No gold is set here, so the test relies on the fixture starting with at least 100.
  kit::testing::SetRandomScript({98, 0});
  Frame({kKeyZ});
  for (int frame = 0; frame < 90; ++frame) Frame();
  ASSERT_EQ(state_.roster.size(), 1u);
  EXPECT_EQ(state_.roster[0].charaIndex, 5);
  EXPECT_EQ(state_.roster[0].rarity, 5);
}

TEST_F(RecruitmentTest, ChoosingAndLeaving) {
  SetStandardCharacters();
  // Choice 0 is yes and 1 is no. Movement is applied before Z, so down and Z together answer no.
  // Up and down together flip the choice once; handling each in turn would bring it back to 0.
  // With Z and X the draw is paid, 400 to 300, and the scene is left as well.
  struct Case {
    const char* what;
    int choiceBefore;
    std::vector<int> keys;
    int choiceAfter;
    int sceneAfter;
    int moneyAfter;
    std::vector<std::string> sounds;
  } cases[] = {
      {"down", 0, {kKeyDown}, 1, kSceneRecruitment, 400, {"key"}},
      {"up", 1, {kKeyUp}, 0, kSceneRecruitment, 400, {"key"}},
      {"up and down together move once", 0, {kKeyUp, kKeyDown}, 1, kSceneRecruitment, 400, {"key"}},
      {"z on no", 1, {kKeyZ}, 0, kSceneHome, 400, {"x"}},
      {"down and z together: z answers no", 0, {kKeyDown, kKeyZ}, 0, kSceneHome, 400, {"key", "x"}},
      {"x", 1, {kKeyX}, 0, kSceneHome, 400, {"x"}},
      {"x with the z that starts a draw", 0, {kKeyZ, kKeyX}, 0, kSceneHome, 300, {"x", "gatya"}},
  };
  for (const Case& c : cases) {
    state_.sceneId = kSceneRecruitment;
    state_.money = 400;
    // Choice, scene, gold and state are all set again because the cases share one screen, and
    // several of them leave the scene.
    recruitment_->state = CALPHA::kAsking;
    recruitment_->choice = c.choiceBefore;
    kit::testing::SetRandomScript({0, 0});
    Heard();
    Frame(c.keys);
    // Leaving puts the choice back to yes, whichever answer was marked, so the next visit starts
    // there.
    EXPECT_EQ(recruitment_->choice, c.choiceAfter) << c.what;
    EXPECT_EQ(state_.sceneId, c.sceneAfter) << c.what;
    EXPECT_EQ(state_.money, c.moneyAfter) << c.what;
    EXPECT_EQ(Heard(), c.sounds) << c.what;
  }
}

TEST_F(RecruitmentTest, ADrawLeftHalfWayGoesOnAtTheNextVisit) {
  SetStandardCharacters();
  SetUpFirstRoster(state_);
  kit::testing::SetRandomScript({0, 0});
  // Z pays and starts the draw, and X leaves in the same frame. The draw lives on in recruitment_,
  // not in the scene id, so it waits with its timer at 90.
  Frame({kKeyZ, kKeyX});
  ASSERT_EQ(state_.sceneId, kSceneHome);
  ASSERT_EQ(recruitment_->state, CALPHA::kDrawing);
  EXPECT_EQ(state_.roster.size(), 4u);
  // X is read only while asking: back in the scene it neither leaves nor
  // stops the flash.
  state_.sceneId = kSceneRecruitment;
  Frame({kKeyX});
  // One frame with X held the countdown up by nothing: 90 became 89. The 89 frames that follow
  // finish it.
  EXPECT_EQ(recruitment_->timer, 89);
  for (int frame = 0; frame < 89; ++frame) Frame();
  EXPECT_EQ(recruitment_->state, CALPHA::kResult);
  EXPECT_EQ(state_.roster.size(), 5u);
  EXPECT_EQ(state_.sceneId, kSceneRecruitment);
}

TEST_F(RecruitmentTest, AskingScreenLayout) {
  state_.money = 1234;
  // The choice is set directly and no key is pressed, so the two passes differ in the marker's
  // height alone.
  for (int choice : {0, 1}) {
    recruitment_->choice = choice;
    const auto trace = Frame();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().kind, DrawKind::ImageRotated);
    EXPECT_EQ(trace.front().handle, state_.titleFrames[0]);
    EXPECT_EQ(trace.front().blendAlpha, 100);

    // The two windows' boxes: fill, then two white border rings.
    std::vector<std::vector<int>> fills;
    for (const auto& rect : Only(trace, DrawKind::Rect)) {
      // The unfilled rectangles are the border rings; the box itself is the filled one.
      if (!rect.filled) continue;
      EXPECT_EQ(rect.colour, kit::MakeColour(200, 0, 0));
      EXPECT_EQ(rect.blendAlpha, 100);
      fills.push_back({rect.x1, rect.y1, rect.x2, rect.y2});
    }
    EXPECT_EQ(fills, (std::vector<std::vector<int>>{{10, 10, 210, 90}, {10, 350, 630, 450}}));

    const std::vector<std::string> texts = Texts(trace);
    // The texts are compared in drawing order: the answers, the question with its price, then the
    // marker and the gold on top of their windows.
    EXPECT_EQ(texts, (std::vector<std::string>{"  はい", "  いいえ", "仲間を募集しますか？",
                                               "100ゴールド消費します。", "現在の所持金:", "●", "1234"}));
    const DrawTraceEntry* marker = FindText(trace, "●");
    ASSERT_NE(marker, nullptr);
    // The marker moves down by 23, one line of the answers, from 30 to 53.
    EXPECT_EQ(std::make_pair(marker->x1, marker->y1), std::make_pair(20, choice == 0 ? 30 : 53));
    EXPECT_EQ(marker->colour, kWhite);
    const DrawTraceEntry* money = FindText(trace, "1234");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(std::make_pair(money->x1, money->y1), std::make_pair(170, 413));
    EXPECT_EQ(money->handle, recruitment_->moneyFont);
    EXPECT_EQ(money->colour, kWhite);
  }
}

TEST_F(RecruitmentTest, ResultScreenShowsPictureStatsFiveSpellsAndStars) {
  // Seven spells against five places, so the last two must show neither name nor icon. The
  // elements all differ, which ties each icon to its spell.
  struct SpellRow {
    const char* id;
    const char* name;
    const char* element;
  } spells[] = {{"s0", "spell0", "fire"},  {"s1", "spell1", "ice"},  {"s2", "spell2", "elec"},
                {"s3", "spell3", "light"}, {"s4", "spell4", "dark"}, {"s5", "spell5", "heal"},
                {"s6", "spell6", "buff"}};
  for (const SpellRow& row : spells) {
    auto spell = std::make_unique<CSpell>();
    spell->id = row.id;
    spell->name = row.name;
    spell->element = row.element;
    state_.spellTable.push_back(std::move(spell));
  }
  for (int cell = 0; cell < 10; ++cell) {
    state_.spellIcons[static_cast<std::size_t>(cell)] =
        LoadPicture("icon" + std::to_string(cell) + ".png", 16, 16);
  }
  SetCharacters({{"hero", 3}});
  CharactorData& hero = *state_.characters[0];
  // No two values are alike, so stats drawn under the wrong label would be noticed.
  hero.hp = 120, hero.sp = 30, hero.attack = 11, hero.defence = 12;
  hero.magic = 13, hero.spirit = 14, hero.speed = 15, hero.luck = 16;
  hero.spells = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};

  // Starts at the result without a draw or a flash, so no random script is needed and nothing
  // joins the roster.
  recruitment_->state = CALPHA::kResult;
  recruitment_->drawnIndex = 0;
  const auto trace = Frame();

  const auto bodies = Only(trace, DrawKind::ImageStretched);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(std::vector<int>({bodies[0].x1, bodies[0].y1, bodies[0].x2, bodies[0].y2}),
            std::vector<int>({170, -10, 470, 300}));
  EXPECT_EQ(bodies[0].brightnessR, 255);

  struct Placed {
    std::string text;
    int x, y;
    int font;
  };
  // Listed in drawing order, since the comparison goes by index. Spell lines are 25 apart from
  // 345, and the stars, one per point of rarity, 30 apart from 420.
  const std::vector<Placed> expected{
      {"name-hero", 20, 305, state_.font32},
      {"caption-hero", 220, 430, state_.font32},
      {"HP  120", 220, 315, state_.font24},
      {"SP  30", 420, 315, state_.font24},
      {"こうげき  11", 220, 340, state_.font24},
      {"ぼうぎょ  12", 420, 340, state_.font24},
      {"まりょく  13", 220, 365, state_.font24},
      {"せいしん  14", 420, 365, state_.font24},
      {"すばやさ  15", 220, 390, state_.font24},
      {"うん      16", 420, 390, state_.font24},
      {"・spell0", 20, 345, state_.font20},
      {"・spell1", 20, 370, state_.font20},
      {"・spell2", 20, 395, state_.font20},
      {"・spell3", 20, 420, state_.font20},
      {"・spell4", 20, 445, state_.font20},
      {"☆", 420, 430, state_.font32},
      {"☆", 450, 430, state_.font32},
      {"☆", 480, 430, state_.font32},
  };
  // The result window's own line is the empty one, drawn first.
  std::vector<DrawTraceEntry> texts = Only(trace, DrawKind::Text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, "");
  // With it gone, the remaining texts line up with the expected list index by index.
  texts.erase(texts.begin());
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(texts[i].text, expected[i].text) << i;
    EXPECT_EQ(std::make_pair(texts[i].x1, texts[i].y1), std::make_pair(expected[i].x, expected[i].y)) << i;
    EXPECT_EQ(texts[i].handle, expected[i].font) << i;
    EXPECT_EQ(texts[i].colour, kWhite) << i;
  }

  // The icons by element, beside the first five spells.
  const auto icons = Only(trace, DrawKind::Image);
  ASSERT_EQ(icons.size(), 5u);
  for (int j = 0; j < 5; ++j) {
    // Fire, ice, elec, light and dark take cells 1 to 5, so spell j has cell j + 1; cell 0 belongs
    // to none of these five.
    EXPECT_EQ(icons[static_cast<std::size_t>(j)].handle, state_.spellIcons[static_cast<std::size_t>(j + 1)]);
    EXPECT_EQ(icons[static_cast<std::size_t>(j)].x1, 20);
    // Each icon stands 3 below the top of its text line: 348 beside 345.
    EXPECT_EQ(icons[static_cast<std::size_t>(j)].y1, 348 + 25 * j);
  }
}

TEST_F(RecruitmentTest, ResultScreenWithBadDataDrawsWhatExists) {
  SetCharacters({{"odd", 40}});
  state_.characters[0]->spells = {"missing", "also-missing"};
  recruitment_->state = CALPHA::kResult;
  recruitment_->drawnIndex = 0;
  auto trace = Frame();
  int stars = 0;
  for (const std::string& text : Texts(trace)) stars += text == "☆" ? 1 : 0;
  // Stars start at 420 and are 30 apart, so the eighth is at 630 and a ninth would be at 660,
  // beyond the screen width of 640. Rarity 40 must stop there.
  EXPECT_EQ(stars, 8);  // those that still stand on the screen
  // A spell id not found in the table is skipped altogether, without leaving a bare bullet or an
  // icon.
  EXPECT_EQ(FindText(trace, "・"), nullptr);
  EXPECT_TRUE(Only(trace, DrawKind::Image).empty());

  // A drawn index outside the table shows only the window.
  recruitment_->drawnIndex = 5;
  trace = Frame();
  EXPECT_TRUE(Only(trace, DrawKind::ImageStretched).empty());
  EXPECT_EQ(Texts(trace), std::vector<std::string>{""});
  // Z still closes the result, so a bad index cannot leave the player stuck on this screen.
  Frame({kKeyZ});
  EXPECT_EQ(recruitment_->state, CALPHA::kAsking);
}

}  // namespace
