// The battle's drawing, read back from the frame's draw trace: member panels
// with tints, gauges and buff marks, the enemies, the lists and cursors, the
// wave counter, the target arrow, effect animations and floating numbers.
#include <array>
#include <optional>

#include "tests/battle/battle_fixture.h"

namespace battle_test {
namespace {

class BattleDrawTest : public BattleTest {
 protected:
  // Both pictures are written to disk before being cut up: 160 by 16 gives ten icons of 16 pixels,
  // and 510 by 10 gives 51 effect cells of 10 pixels. The stage has two waves, which the wave
  // counter test needs for its "1/2".
  void SetUp() override {
    BattleTest::SetUp();
    WritePicture("file/spell.png", 160, 16);
    kit::LoadImageCells("file/spell.png", 10, 10, 1, 16, 16, state_.spellIcons.data(), 0);
    WritePicture("file/effect.png", 510, 10);
    kit::LoadImageCells("file/effect.png", 51, 51, 1, 10, 10, effectCells_.data(), 0);
    const CharactorData* enemy = Record("E", Stats{}, true);
    stage_ = AddStage({{enemy, enemy}, {enemy}});
  }

  std::vector<DrawTraceEntry> DrawnFrame(std::initializer_list<int> keys = {}) {
    // The trace is read after the frame has run, so it already shows the effect of the keys passed
    // in.
    Frame(keys);
    return kit::testing::FrameTrace();
  }

  // Puts a combatant's action in its 60-frame sequence so that the drawn
  // frame shows actionTimer `timer`.
  std::vector<DrawTraceEntry> ActionFrame(int actorSlot, const CSpell* spell, int targetSlot, int timer) {
    CBattleChara& actor = At(actorSlot);
    actor.action = spell;
    actor.target = targetSlot < 0 ? nullptr : &At(targetSlot);
    battle_->phase = CBattleMain::kPhaseAction;
    battle_->actionQueue = {&actor};
    // The frame counts the timer down by one before it draws, so it is set one higher to make the
    // drawing see exactly the wanted value.
    battle_->actionTimer = timer + 1;
    return DrawnFrame();
  }

  // The effect cells drawn in a trace, as (cell index, centre x, centre y).
  std::vector<std::array<int, 3>> DrawnCells(const std::vector<DrawTraceEntry>& trace) const {
    std::vector<std::array<int, 3>> cells;
    // Enemies are drawn as rotated images too, so each entry is matched against the effect
    // handles. The centre is taken from the corners, which makes the result independent of the
    // scale a cell is drawn at.
    for (const auto& entry : Only(trace, DrawKind::ImageRotated)) {
      for (int cell = 0; cell < 51; ++cell) {
        if (entry.handle == effectCells_[static_cast<std::size_t>(cell)]) {
          cells.push_back({cell, (entry.x1 + entry.x2) / 2, (entry.y1 + entry.y2) / 2});
        }
      }
    }
    return cells;
  }

  // The sprite gets all 51 handles whatever frameCount says. A test can therefore claim more cells
  // than exist, or none, and see how the drawing copes.
  void AddSprite(const std::string& name, int frameCount) {
    auto sprite = std::make_unique<CSprite>();
    sprite->name = name;
    sprite->frameCount = frameCount;
    sprite->frames = effectCells_;
    battle_->sprites.push_back(std::move(sprite));
  }

  // Demands the exact handle and top left corner, and returns a copy of the first match, so the
  // result stays valid when the trace is gone.
  static std::optional<DrawTraceEntry> ImageAt(const std::vector<DrawTraceEntry>& trace, int handle, int x,
                                               int y) {
    for (const auto& entry : trace) {
      if (entry.kind == DrawKind::Image && entry.handle == handle && entry.x1 == x && entry.y1 == y)
        return entry;
    }
    return std::nullopt;
  }

  std::array<int, 51> effectCells_{};
  int stage_ = 0;
};

TEST_F(BattleDrawTest, MemberPanelsShowPortraitTintsAndGauges) {
  SortieToFirstCommand(stage_, Party());
  At(1).hp = 0;
  At(2).hp = 47;
  At(3).sp = 10;
  // The pulse is a static counter that drives the tint of the member choosing a command, so it is
  // set to a known value: at this point the blue of slot 0 is 100. The frame advances it by one.
  CBattleMain::commandPulse = 30;
  const auto trace = DrawnFrame();
  EXPECT_EQ(CBattleMain::commandPulse, 31);

  std::vector<DrawTraceEntry> portraits;
  for (const auto& entry : Only(trace, DrawKind::ImageStretched)) {
    if (entry.handle == portraitImage_) portraits.push_back(entry);
  }
  ASSERT_EQ(portraits.size(), 4u);
  // In slot order: the member choosing a command, the fallen member in plain red, and two members
  // without a tint.
  const std::array<std::array<int, 3>, 4> tints{
      {{255, 255, 100}, {255, 0, 0}, {255, 255, 255}, {255, 255, 255}}};
  for (int slot = 0; slot < 4; ++slot) {
    const DrawTraceEntry& portrait = portraits[static_cast<std::size_t>(slot)];
    EXPECT_EQ(portrait.x1, 150 * slot);
    EXPECT_EQ(portrait.y1, 330);
    EXPECT_EQ(portrait.x2, 150 * slot + 150);
    EXPECT_EQ(portrait.y2, 480);
    const auto& tint = tints[static_cast<std::size_t>(slot)];
    EXPECT_EQ(portrait.brightnessR, tint[0]) << slot;
    EXPECT_EQ(portrait.brightnessG, tint[1]) << slot;
    EXPECT_EQ(portrait.brightnessB, tint[2]) << slot;
  }

  struct Gauge {
    int slot;
    int y;
    int expectedEnd;
  };
  // Bars at y 435 show hp and those at 465 show sp; each is 68 pixels wide when full. The length
  // is truncated: 47 of 100 hp gives 31.96, so 31 pixels. At 0 hp a bar of no length is still
  // drawn, ending where it begins, at 245.
  const Gauge gauges[] = {
      {0, 435, 163}, {1, 435, 245}, {2, 435, 395 + 31}, {0, 465, 163}, {3, 465, 545 + 13},
  };
  for (const Gauge& gauge : gauges) {
    const int x = 95 + 150 * gauge.slot;
    bool barFound = false;
    bool frameFound = false;
    for (const auto& entry : Only(trace, DrawKind::Rect)) {
      // Selects the rectangles of one gauge by position and height. The white filled one is the
      // bar, whose end varies with the value; the black outline must span the full 68 pixels
      // whatever the value is.
      if (entry.x1 != x || entry.y1 != gauge.y || entry.y2 != gauge.y + 6) continue;
      if (entry.filled && entry.colour == kit::MakeColour(255, 255, 255)) {
        barFound = true;
        EXPECT_EQ(entry.x2, gauge.expectedEnd) << "slot " << gauge.slot << " y " << gauge.y;
      }
      if (!entry.filled && entry.x2 == x + 68 && entry.colour == kit::MakeColour(0, 0, 0)) frameFound = true;
    }
    EXPECT_TRUE(barFound) << "slot " << gauge.slot << " y " << gauge.y;
    EXPECT_TRUE(frameFound) << "slot " << gauge.slot << " y " << gauge.y;
  }
  // Labels and values 22 pixels above their bars, the value 30 further right.
  const DrawTraceEntry* value = FindText(trace, "47");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->x1, 395 + 30);
  EXPECT_EQ(value->y1, 413);
  EXPECT_EQ(value->handle, state_.battleFont18);
  int hpLabels = 0;
  int spLabels = 0;
  for (const auto& entry : Only(trace, DrawKind::Text)) {
    // The panels repeat every 150 pixels from x 95, so the remainder test accepts the label of any
    // panel and the counts must come to four.
    if (entry.text == "HP" && entry.y1 == 413 && (entry.x1 - 95) % 150 == 0) ++hpLabels;
    if (entry.text == "SP" && entry.y1 == 443 && (entry.x1 - 95) % 150 == 0) ++spLabels;
  }
  EXPECT_EQ(hpLabels, 4);
  EXPECT_EQ(spLabels, 4);
}

TEST_F(BattleDrawTest, GaugesOfZeroMaximumsAndOutOfRangeValuesStayInTheirFrame) {
  SortieToFirstCommand(stage_, Party());
  At(0).maxSp = 0;
  At(0).sp = 0;
  At(1).sp = -30;
  At(2).sp = 500;
  const auto trace = DrawnFrame();
  // A maximum of 0 must give an empty bar rather than a division by zero, -30 sp also gives an
  // empty bar, and 500 sp stops at the full 68 pixels.
  const std::array<int, 3> expectedEnds{95, 245, 395 + 68};
  for (int slot = 0; slot < 3; ++slot) {
    bool found = false;
    for (const auto& entry : Only(trace, DrawKind::Rect)) {
      if (entry.filled && entry.x1 == 95 + 150 * slot && entry.y1 == 465) {
        found = true;
        EXPECT_EQ(entry.x2, expectedEnds[static_cast<std::size_t>(slot)]) << slot;
      }
    }
    EXPECT_TRUE(found) << slot;
  }
}

TEST_F(BattleDrawTest, BuffMarksStandEighteenPixelsApartWithOneArrowPerLevel) {
  SortieToFirstCommand(stage_, Party());
  At(1).defenceBuff = -2;
  At(1).speedBuff = 1;
  At(4).attackBuff = 4;
  At(5).magicBuff = 2;
  At(5).hp = 0;  // a fallen enemy vanishes with its marks
  const auto trace = DrawnFrame();
  const auto& icons = battle_->buffIcons;
  struct Mark {
    int cell;
    int x;
    int y;
    bool transparent;
  };
  // A mark is one opaque icon with a transparent arrow for each level, 6 pixels apart. Cell 0 is
  // the arrow for raised levels and cell 1 the one for lowered levels, while cells 2, 3 and 6
  // stand for attack, defence and speed. Levels of 0 take no room, so speed comes directly after
  // defence, 18 pixels on.
  const Mark marks[] = {
      {3, 170, 312, false}, {1, 170, 310, true}, {1, 170, 316, true},  // defence -2
      {6, 188, 312, false}, {0, 188, 310, true},                       // speed +1
      {2, 187, 162, false}, {0, 187, 160, true}, {0, 187, 166, true},  // enemy attack +4
      {0, 187, 172, true},  {0, 187, 178, true},
  };
  for (const Mark& mark : marks) {
    const auto found = ImageAt(trace, icons[static_cast<std::size_t>(mark.cell)], mark.x, mark.y);
    ASSERT_TRUE(found.has_value()) << "cell " << mark.cell << " at " << mark.x << "," << mark.y;
    EXPECT_EQ(found->transparent, mark.transparent);
  }
  // Counting all marks catches extra ones that the position checks would miss: 3 for defence -2, 2
  // for speed +1 and 5 for attack +4 make 10. The magic level of the fallen enemy would add 3
  // more.
  int drawnMarks = 0;
  for (const auto& entry : Only(trace, DrawKind::Image)) {
    for (int icon : icons) drawnMarks += entry.handle == icon ? 1 : 0;
  }
  EXPECT_EQ(drawnMarks, 10) << "no marks for level 0 or for the fallen";
}

TEST_F(BattleDrawTest, EnemiesStandSixTimesTheirSizeAndTheFallenVanish) {
  SortieToFirstCommand(stage_, Party());
  // Keeps only the rotated images that use the enemy picture and returns copies, so it can be
  // handed the temporary trace of DrawnFrame.
  auto enemies = [&](const std::vector<DrawTraceEntry>& trace) {
    std::vector<DrawTraceEntry> drawn;
    for (const auto& entry : Only(trace, DrawKind::ImageRotated)) {
      if (entry.handle == enemyImage_) drawn.push_back(entry);
    }
    return drawn;
  };
  auto drawn = enemies(DrawnFrame());
  ASSERT_EQ(drawn.size(), 2u);
  // The image is centred on the enemy: x 245 and y 220, less 30 pixels on each side, with the
  // second enemy 150 pixels to the right.
  EXPECT_EQ(drawn[0].x1, 245 - 30);
  EXPECT_EQ(drawn[0].y1, 190);
  EXPECT_EQ(drawn[0].x2, 245 + 30);
  EXPECT_EQ(drawn[1].x1, 395 - 30);
  EXPECT_DOUBLE_EQ(drawn[0].scale, 6.0);
  // Slot 4 is the first enemy. After its fall the other one stays at x 395 instead of moving up
  // into the gap.
  At(4).hp = 0;
  drawn = enemies(DrawnFrame());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x1, 395 - 30);
}

TEST_F(BattleDrawTest, CommandAndSpellListsWithTheirCursors) {
  AddSpell("ファイア", "fire1", 5, "fire", 0.0f, 1.0f, false);
  AddSpell("メテオ", "meteor", 999, "fire", 0.0f, 1.0f, false);
  Stats caster;
  // The three spells fill one row and start a second. They also differ in what the list shows: no
  // element, an affordable cost, and a cost of 999 that the caster cannot pay.
  caster.spells = {"fight", "fire1", "meteor"};
  SortieToFirstCommand(stage_, Party({caster}));

  auto cursorMarks = [](const std::vector<DrawTraceEntry>& trace) {
    std::vector<std::pair<int, int>> marks;
    for (const auto& entry : Only(trace, DrawKind::Text)) {
      if (entry.text == "●") marks.emplace_back(entry.x1, entry.y1);
    }
    return marks;
  };
  using Marks = std::vector<std::pair<int, int>>;
  EXPECT_EQ(cursorMarks(DrawnFrame()), (Marks{{30, 80}}));
  EXPECT_EQ(cursorMarks(DrawnFrame({kKeyDown})), (Marks{{30, 103}})) << "23 pixels per entry";

  // The cursor was moved to the second command in the frame before, so Z opens the spell list
  // here.
  const auto trace = DrawnFrame({kKeyZ});
  ASSERT_EQ(battle_->inSpellList, 1);
  EXPECT_EQ(cursorMarks(trace), (Marks{{190, 75}}));
  struct Entry {
    const char* name;
    int x;
    int y;
    int icon;
    const char* cost;
    int brightness;
  };
  // Entries stand in two columns 205 pixels apart and in rows 24 pixels apart, and the other
  // offsets are counted from an entry's corner. Icon 0 goes with the element "none" and 1 with
  // "fire". The spell that costs too much is dimmed to 150.
  const Entry entries[] = {
      {"たたかう", 180, 60, 0, "0", 255},
      {"ファイア", 385, 60, 1, "5", 255},
      {"メテオ", 180, 84, 1, "999", 150},
  };
  for (const Entry& entry : entries) {
    const DrawTraceEntry* name = FindText(trace, entry.name);
    ASSERT_NE(name, nullptr) << entry.name;
    EXPECT_EQ(name->x1, entry.x + 50) << entry.name;
    EXPECT_EQ(name->y1, entry.y + 10) << entry.name;
    EXPECT_EQ(name->handle, state_.battleFont22);
    EXPECT_EQ(name->brightnessB, entry.brightness) << entry.name;
    const auto icon =
        ImageAt(trace, state_.spellIcons[static_cast<std::size_t>(entry.icon)], entry.x + 30, entry.y + 13);
    EXPECT_TRUE(icon.has_value()) << entry.name;
    bool costFound = false;
    for (const auto& text : Only(trace, DrawKind::Text)) {
      if (text.text == entry.cost && text.x1 == entry.x + 188 && text.y1 == entry.y + 10) costFound = true;
    }
    EXPECT_TRUE(costFound) << entry.name;
  }
  // Down moves by a whole row, from index 0 to index 2. Index 3 does not exist with three spells,
  // so Right leaves the cursor in place; from index 0 it reaches index 1 in the second column.
  EXPECT_EQ(cursorMarks(DrawnFrame({kKeyDown})), (Marks{{190, 99}}));
  EXPECT_EQ(cursorMarks(DrawnFrame({kKeyRight})), (Marks{{190, 99}})) << "no entry to the right of the fifth";
  EXPECT_EQ(cursorMarks(DrawnFrame({kKeyUp})), (Marks{{190, 75}}));
  EXPECT_EQ(cursorMarks(DrawnFrame({kKeyRight})), (Marks{{395, 75}}));
}

TEST_F(BattleDrawTest, WaveCounterAndTargetArrow) {
  // Uses Sortie rather than SortieToFirstCommand, because the counter is drawn during the wave
  // banner and has gone by the time commands are chosen.
  Sortie(stage_, Party());
  auto trace = DrawnFrame();
  ASSERT_EQ(battle_->phase, CBattleMain::kPhaseWaveBanner);
  const DrawTraceEntry* counter = FindText(trace, "1/2");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->x1, 350);
  EXPECT_EQ(counter->y1, 20);
  EXPECT_EQ(counter->handle, state_.battleFont22);
  EXPECT_TRUE(Only(trace, DrawKind::ImageRotated).empty()) << "no enemies during the banner";
  ASSERT_TRUE(RunUntilPhase(CBattleMain::kPhaseCommand));
  EXPECT_EQ(FindText(DrawnFrame(), "1/2"), nullptr);

  struct Step {
    int key;
    int x;
    int y;
  };
  // Z on the first command starts the choice of a target at the first enemy, with the arrow 15
  // pixels left of its centre and 70 above it. Right moves on to the next enemy, 150 pixels away.
  // Down changes to the party and begins at its first member, and Right then goes along the party.
  const Step steps[] = {{kKeyZ, 230, 150}, {kKeyRight, 380, 150}, {kKeyDown, 77, 312}, {kKeyRight, 227, 312}};
  for (const Step& step : steps) {
    trace = DrawnFrame({step.key});
    const DrawTraceEntry* arrow = FindText(trace, "↓");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->x1, step.x);
    EXPECT_EQ(arrow->y1, step.y);
    EXPECT_EQ(arrow->handle, state_.battleFont28);
  }
}

TEST_F(BattleDrawTest, TheCorridorCountsOnlyItsWaves) {
  // The tier and its combatant are in place before the sortie to the endless stage begins.
  battle_->endlessTiers.emplace_back();
  battle_->endlessTiers.back().push_back(
      std::make_unique<CBattleChara>(MakeBattleChara(*Record("T", Stats{}, true), 0, 0, true)));
  Sortie(CBattleMain::kEndlessStage, Party());
  // The counter shows the wave being fought, one more than the wins so far: 6 wins give "7". It
  // carries no slash and no total, unlike that of a stage with a fixed number of waves.
  battle_->wins = 6;
  const auto trace = DrawnFrame();
  const DrawTraceEntry* counter = FindText(trace, "7");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->x1, 350);
}

TEST_F(BattleDrawTest, EffectAnimationsPlayTheirCellsFirstToLast) {
  SortieToFirstCommand(stage_, Party());
  struct Case {
    int frameCount;
    int timer;
    std::optional<int> expectedCell;
  };
  // The rows fit a count back from the last cell: count - 1 - (timer - 15) / step, where step is
  // 30 / count in whole numbers but at least 1. Ten cells at 41 give 9 - 26 / 3 = 1. Forty cells
  // at 44 give 39 - 29 = 10, so the first ten are skipped. Results outside the cells are held at
  // the ends: four cells at 44 come to -1 and show 0, and sixty at 16 come to 58 and show 50.
  // Nothing is drawn at 45 or 15.
  const Case cases[] = {
      {10, 45, std::nullopt},
      {10, 44, 0},
      {10, 42, 0},
      {10, 41, 1},
      {10, 17, 9},
      {10, 16, 9},
      {10, 15, std::nullopt},
      // Counts that do not divide the 30 frames: held within the cells.
      {4, 44, 0},
      {4, 16, 3},
      {1, 30, 0},
      {40, 44, 10},
      {40, 16, 38},
      {60, 16, 50},
      {0, 30, std::nullopt},
      {-3, 30, std::nullopt},
  };
  const CSpell* fight = FindSpell(state_, "fight");
  for (const Case& c : cases) {
    // The sprite of the row before has the same name, so it has to go first; otherwise two
    // animations called "slash" would be in the list at once.
    battle_->sprites.clear();
    AddSprite("slash", c.frameCount);
    const auto cells = DrawnCells(ActionFrame(0, fight, 4, c.timer));
    // Rows without an expected cell demand that nothing at all is drawn. This includes counts of 0
    // and below, which must not reach a division.
    if (!c.expectedCell) {
      EXPECT_TRUE(cells.empty()) << c.frameCount << " cells at " << c.timer;
      continue;
    }
    ASSERT_EQ(cells.size(), 1u) << c.frameCount << " cells at " << c.timer;
    EXPECT_EQ(cells[0][0], *c.expectedCell) << c.frameCount << " cells at " << c.timer;
    EXPECT_EQ(cells[0][1], 245);
    EXPECT_EQ(cells[0][2], 220);
  }
  // A spell whose effect names no animation shows none.
  battle_->sprites.clear();
  EXPECT_TRUE(DrawnCells(ActionFrame(0, fight, 4, 30)).empty());
}

TEST_F(BattleDrawTest, AllTargetAnimationsCoverTheLivingOfOneSide) {
  SortieToFirstCommand(stage_, Party());
  AddSprite("wave", 10);
  const CSpell& storm = AddSpell("ストーム", "storm", 0, "none", 0.0f, 1.0f, true, "wave");
  const CSpell& barrier = AddSpell("バリア", "barrier", 0, "buff", 0.0f, 0.0f, true, "wave");
  At(2).hp = 0;
  using Centres = std::vector<std::pair<int, int>>;
  auto centres = [&](const std::vector<DrawTraceEntry>& trace) {
    Centres drawn;
    for (const auto& cell : DrawnCells(trace)) drawn.emplace_back(cell[1], cell[2]);
    return drawn;
  };
  // An attack covers the side opposite the caster and a buff the caster's own side, so the same
  // two spells swap sides when enemy 4 casts them. Party centres lie at 92 + 150 × slot; 392 is
  // absent because slot 2 has fallen.
  EXPECT_EQ(centres(ActionFrame(0, &storm, -1, 30)), (Centres{{245, 220}, {395, 220}}));
  EXPECT_EQ(centres(ActionFrame(0, &barrier, -1, 30)), (Centres{{92, 402}, {242, 402}, {542, 402}}));
  EXPECT_EQ(centres(ActionFrame(4, &storm, -1, 30)), (Centres{{92, 402}, {242, 402}, {542, 402}}));
  EXPECT_EQ(centres(ActionFrame(4, &barrier, -1, 30)), (Centres{{245, 220}, {395, 220}}));
}

TEST_F(BattleDrawTest, TheActorFlickersDuringTheFirstFramesOfItsAction) {
  SortieToFirstCommand(stage_, Party());
  const CSpell* fight = FindSpell(state_, "fight");
  struct Case {
    int actor;
    int timer;
    int expectedBlue;
  };
  // The blue part fits (timer - 45) × 50 down to timer 45: 47 gives 100 and 45 gives 0. From 44
  // on, where the effect animation begins, it is back at 255. Members and enemies follow the same
  // rule.
  const Case cases[] = {{0, 47, 100}, {0, 45, 0}, {0, 44, 255}, {4, 46, 50}, {4, 48, 150}, {4, 40, 255}};
  for (const Case& c : cases) {
    const auto trace = ActionFrame(c.actor, fight, c.actor == 0 ? 4 : 0, c.timer);
    std::optional<DrawTraceEntry> drawn;
    for (const auto& entry : trace) {
      const bool portrait = entry.kind == DrawKind::ImageStretched && entry.x1 == 0;
      const bool enemy =
          entry.kind == DrawKind::ImageRotated && entry.handle == enemyImage_ && entry.x1 == 215;
      // A member is recognised by the stretched image at x 0 and an enemy by its picture at x 215,
      // which is 245 - 30. If several images match, the last one drawn counts.
      if (c.actor == 0 ? portrait : enemy) drawn = entry;
    }
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->brightnessB, c.expectedBlue) << c.actor << " at " << c.timer;
    // Green stays at full strength throughout, so the flicker is confined to the blue checked
    // above.
    EXPECT_EQ(drawn->brightnessG, 255);
  }
}

TEST_F(BattleDrawTest, FloatingNumbersByKind) {
  SortieToFirstCommand(stage_, Party());
  auto add = [&](float x, float y, int value, int kind, bool alive) {
    auto number = std::make_unique<CNumberEffect>();
    number->x = x;
    number->y = y;
    number->vx = 0.0f;
    number->vy = 0.0f;  // the frame's one move leaves it in place
    number->value = value;
    number->kind = kind;
    number->alive = alive;
    battle_->numberEffects.push_back(std::move(number));
  };
  add(100.7f, 200.2f, 12, 0, true);
  add(300.0f, 100.0f, 34, 1, true);
  add(400.0f, 150.0f, 56, 2, true);
  add(10.0f, 10.0f, 78, 0, false);
  const auto trace = DrawnFrame();
  struct Expected {
    const char* text;
    int x;
    int y;
    int font;
    kit::Colour colour;
  };
  // Plain numbers stand at their own position with the fraction cut off, so 100.7 becomes 100.
  // Numbers of kind 1 and 2 use the larger font 5 pixels further left, with their word 45 pixels
  // to the left and 25 above: 300 and 100 lead to 255 and 75.
  const Expected expected[] = {
      {"12", 100, 200, state_.battleFont28, kit::MakeColour(200, 0, 0)},
      {"34", 295, 100, state_.battleFont36, kit::MakeColour(250, 250, 0)},
      {"Critical!", 255, 75, state_.battleFont28, kit::MakeColour(250, 250, 0)},
      {"56", 395, 150, state_.battleFont36, kit::MakeColour(0, 250, 250)},
      {"Effective!", 355, 125, state_.battleFont28, kit::MakeColour(0, 250, 250)},
  };
  for (const Expected& e : expected) {
    const DrawTraceEntry* text = FindText(trace, e.text);
    ASSERT_NE(text, nullptr) << e.text;
    EXPECT_EQ(text->x1, e.x) << e.text;
    EXPECT_EQ(text->y1, e.y) << e.text;
    EXPECT_EQ(text->handle, e.font) << e.text;
    EXPECT_EQ(text->colour, e.colour) << e.text;
  }
  EXPECT_EQ(FindText(trace, "78"), nullptr) << "an expired number is not drawn";
}

}  // namespace
}  // namespace battle_test
