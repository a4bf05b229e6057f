// The master tables built from the data files: characters, enemies, spells,
// effect animations, stages, the corridor's tiers and its waves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_state.h"
#include "data/charactor_data.h"
#include "data/game_data.h"
#include "data/spell_data.h"
#include "data/stage_data.h"
#include "platform/kit_testing.h"
#include "tests/data/data_folder_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared by the table tests and, through StageTablesTest, by the stage tests. Each header constant
// is passed as the first line of a CSV, and the record counts below show that the loaders skip
// that line: a header and four enemy rows give four records.
class TablesTest : public DataFolderTest {
 protected:
  static const char* kCharacterHeader;
  static const char* kEnemyHeader;
};
// Fourteen columns, so a character's spell ids start at the fifteenth cell and run to the end of
// the row, however many there are.
const char* TablesTest::kCharacterHeader =
    "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,紹介,弱点,レア度";
// Two columns shorter than the character header, with no caption or rarity. Enemy spell ids
// therefore start at the thirteenth cell.
const char* TablesTest::kEnemyHeader =
    "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,弱点";

// Copies the names out, so it can also take a temporary, such as the wave returned by
// ComposeCorridorWave. Order and repeats are kept, which lets ElementsAre check both. Every
// pointer must be non-null, as each one is dereferenced.
std::vector<std::string> Names(const std::vector<std::unique_ptr<CBattleChara>>& charas) {
  std::vector<std::string> names;
  for (const auto& chara : charas) names.push_back(chara->name);
  return names;
}

TEST_F(TablesTest, CharactersTakeTheirColumnsInOrder) {
  // Of the six lines after the header, only the blank one yields no record. The row of bare commas
  // has four empty cells and still counts, so the table ends up with five records.
  WriteFile("file/charaData.csv", CrLfLines({
                                      kCharacterHeader,
                                      "アルナ,alna,420,36,13,9,3,5,9,2,alna.bmp,見習い騎士,ice,2",
                                      "",
                                      "リオ,rio, 300,60,4,4,13,9,8,1,rio.bmp,魔導士,elec,1,fire,ice,thunder",
                                      "セラ,sera,330,55,6,5,11,11,7,1,sera.bmp,シスター",
                                      ",,,",
                                      "カイ,kai,360,30,11,6,5,5,14,4,kai.bmp,狩人,fire,3,shadow",
                                  }));
  CharactorTable characters;
  LoadCharacters(characters);
  // ASSERT rather than EXPECT, because the lines below index up to characters[4] and must not run
  // on a shorter table.
  ASSERT_EQ(characters.size(), 5u);

  const CharactorData& alna = *characters[0];
  EXPECT_EQ(alna.name, "アルナ");
  EXPECT_EQ(alna.idName, "alna");
  EXPECT_EQ(alna.caption, "見習い騎士");
  EXPECT_EQ(alna.weakness, "ice");
  EXPECT_EQ(alna.rarity, 2);
  const std::vector<int> stats = {alna.hp,    alna.sp,     alna.attack, alna.defence,
                                  alna.magic, alna.spirit, alna.speed,  alna.luck};
  EXPECT_THAT(stats, ElementsAre(420, 36, 13, 9, 3, 5, 9, 2));
  EXPECT_THAT(alna.spells, IsEmpty()) << "a row of exactly 14 cells has no spells";

  // The blank line before it does not shift the index.
  EXPECT_EQ(characters[1]->idName, "rio");
  EXPECT_EQ(characters[1]->hp, 300) << "a blank before the digits is skipped";
  EXPECT_THAT(characters[1]->spells, ElementsAre("fire", "ice", "thunder"));

  // A short row gives what it has and keeps the rows after it in place.
  EXPECT_EQ(characters[2]->caption, "シスター");
  // This row stops after its twelfth cell, the caption. Weakness and rarity, the thirteenth and
  // fourteenth, fall back to an empty string and 0.
  EXPECT_EQ(characters[2]->weakness, "");
  EXPECT_EQ(characters[2]->rarity, 0);
  // The row of bare commas holds index 3 as a nameless record, which is why the row after it is
  // found at index 4.
  EXPECT_EQ(characters[3]->name, "");
  EXPECT_EQ(characters[3]->portrait, -1);
  EXPECT_EQ(characters[4]->idName, "kai");
  EXPECT_THAT(characters[4]->spells, ElementsAre("shadow"));
}

TEST_F(TablesTest, PicturesComeFromTheFolderAndTheFileNameCell) {
  WriteFile("file/charaData.csv",
            CrLfLines({kCharacterHeader, "アルナ,alna,1,1,1,1,1,1,1,1,alna.bmp,騎士,none,1",
                       "リオ,rio,1,1,1,1,1,1,1,1,rio.bmp,魔導士,none,1"}));
  WriteFile("file/enemyData.csv",
            CrLfLines({kEnemyHeader, "スライム,slime,1,0,1,1,1,1,1,0,slime.bmp,fire,tackle"}));
  // The same file name cell is looked up in two folders: face gives the portrait and chara gives
  // the body image. An enemy's cell is looked up under enemy and gives only a portrait.
  WriteFile("file/graphic/face/alna.bmp", BmpPicture(4, 4));
  WriteFile("file/graphic/chara/alna.bmp", BmpPicture(4, 8));
  WriteFile("file/graphic/enemy/slime.bmp", BmpPicture(4, 4));

  GameState state;
  LoadCharacterTables(state);
  ASSERT_EQ(state.characters.size(), 2u);
  ASSERT_EQ(state.enemies.size(), 1u);
  EXPECT_NE(state.characters[0]->portrait, -1);
  EXPECT_NE(state.characters[0]->bodyImage, -1);
  // Two different handles show that the face and body pictures were loaded separately, not one
  // handle stored twice.
  EXPECT_NE(state.characters[0]->portrait, state.characters[0]->bodyImage);
  // A missing picture is silent: the handle holds the failure value.
  EXPECT_EQ(state.characters[1]->portrait, -1);
  EXPECT_EQ(state.characters[1]->bodyImage, -1);
  EXPECT_NE(state.enemies[0]->portrait, -1);
  EXPECT_EQ(state.enemies[0]->bodyImage, -1);
}

TEST_F(TablesTest, EnemiesHaveNoCaptionAndOneStar) {
  WriteFile("file/enemyData.csv",
            CrLfLines({
                kEnemyHeader,
                "スライム,slime,160,0,7,3,2,2,4,0,slime.png,fire,tackle",
                // Cells that would be caption and rarity in charaData.csv are spells here.
                "ゴブリン,goblin,220,0,10,4,2,3,8,1,goblin.png,dark,5,fight",
                "大スライム,slime,500,0,9,4,2,2,3,0,bigslime.png,fire,tackle",
                "コウモリ,bat ,120,0,8,2,2,3,13,1,bat.png,light,bite",
            }));
  CharactorTable enemies;
  LoadEnemies(enemies);
  ASSERT_EQ(enemies.size(), 4u);
  for (const auto& enemy : enemies) {
    // The enemy file has no cells for these two, so every enemy gets the same fixed values. The
    // goblin row proves it: its 5 lands in the spell list and its rarity stays 1.
    EXPECT_EQ(enemy->caption, "none");
    EXPECT_EQ(enemy->rarity, 1);
  }
  EXPECT_EQ(enemies[1]->weakness, "dark");
  EXPECT_THAT(enemies[1]->spells, ElementsAre("5", "fight"));

  struct Case {
    const char* key;
    // Compared by address, not by content. Two rows carry the id slime, and only the address tells
    // which of them the search returned.
    const CharactorData* found;
  };
  const Case cases[] = {
      {"slime", enemies[0].get()},                     // two rows share the id: the earlier one
      {"goblin", enemies[1].get()}, {"bat", nullptr},  // the row's id has a trailing blank
      {"bat ", enemies[3].get()},   {"Slime", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(FindEnemyData(enemies, c.key), c.found);
  }
}

TEST_F(TablesTest, SpellsTakeTheirColumnsAndAreFoundByWholeId) {
  // A spell row has ten columns. The rows below also cover a decimal without a leading zero, an
  // all-targets cell other than 0 or 1, a repeated id and a row that ends after four cells.
  WriteFile("file/spellData.csv", CrLfLines({
                                      "名前,ID,消費SP,属性,物理倍率,魔法倍率,全体,エフェクト,説明,効果音",
                                      "たたかう,fight,0,none,1.0,0,0,slash,武器で攻撃する,sord",
                                      "フレイムウェイブ,flamewave,10,fire,0,0.65,1,fire,炎の波,fire",
                                      "ブリザード,blizzard,11,ice,0.5,.75,2,ice,吹雪,ice",
                                      "にせもの,fight,99,dark,9,9,1,dark,二つ目のfight,dark",
                                      "ヒール,heal,5,heal",
                                  }));
  SpellTable spells;
  LoadSpells(spells);
  ASSERT_EQ(spells.size(), 5u);

  const CSpell& wave = *spells[1];
  EXPECT_EQ(wave.name, "フレイムウェイブ");
  EXPECT_EQ(wave.id, "flamewave");
  EXPECT_EQ(wave.cost, 10);
  EXPECT_EQ(wave.element, "fire");
  EXPECT_FLOAT_EQ(wave.physicalRate, 0.0f);
  EXPECT_FLOAT_EQ(wave.magicRate, 0.65f);
  EXPECT_TRUE(wave.allTargets);
  EXPECT_EQ(wave.effectName, "fire");
  EXPECT_EQ(wave.description, "炎の波");
  EXPECT_EQ(wave.soundName, "fire");

  EXPECT_FALSE(spells[0]->allTargets) << "\"0\" is single-target";
  EXPECT_TRUE(spells[2]->allTargets) << "\"2\" counts as true";
  EXPECT_FLOAT_EQ(spells[2]->physicalRate, 0.5f);
  EXPECT_FLOAT_EQ(spells[2]->magicRate, 0.75f);

  // A short row gives what it has.
  EXPECT_EQ(spells[4]->element, "heal");
  EXPECT_FLOAT_EQ(spells[4]->magicRate, 0.0f);
  EXPECT_EQ(spells[4]->soundName, "");

  struct Case {
    const char* id;
    const CSpell* found;
  };
  // The search wants the whole id, with case and blanks counting: a prefix, a trailing blank or a
  // capital letter finds nothing. An empty key gives null too.
  const Case cases[] = {
      {"fight", spells[0].get()},  // two rows share the id: the earlier one
      {"Fight", nullptr},         {"figh", nullptr}, {"fight ", nullptr},
      {"heal", spells[4].get()},  {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(FindSpell(spells, c.id), c.found);
  }
}

TEST(ElementIconTest, MapsWholeKeywordsToIconCells) {
  struct Case {
    const char* element;
    int icon;
  };
  // Icon 0 is shared by none, the empty string and any word that is not an exact keyword. That
  // includes thunder, since the keyword for icon 3 is elec.
  const Case cases[] = {
      {"fire", 1}, {"ice", 2},  {"elec", 3}, {"light", 4}, {"dark", 5}, {"heal", 6},
      {"buff", 7}, {"none", 0}, {"", 0},     {"fire ", 0}, {"Fire", 0}, {"thunder", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(ElementIcon(c.element), c.icon);
  }
}

TEST_F(TablesTest, EffectAnimationsCutTheirFramesAndKeepWithinTheirRoom) {
  WriteFile("file/effect.csv", CrLfLines({
                                   "名前,画像,コマ数",
                                   "slash,slash.bmp,3",
                                   "shout,none,5",
                                   "huge,huge.bmp,60",
                                   "broken,broken.bmp,-4",
                                   "missing,missing.bmp,10",
                               }));
  // Three frames lie side by side in this picture, each 150 pixels wide: 450 / 3 = 150.
  WriteFile("file/graphic/effect/slash.bmp", BmpPicture(450, 150));
  SpriteList sprites;
  LoadSprites(sprites);
  ASSERT_EQ(sprites.size(), 5u);

  const CSprite& slash = *sprites[0];
  EXPECT_EQ(slash.name, "slash");
  EXPECT_EQ(slash.frameCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(slash.frames[i], -1) << "frame " << i;
  // Slots past the frame count keep -1, so an unused frame looks the same as one whose picture
  // failed to load.
  EXPECT_EQ(slash.frames[3], -1);

  // "none" has no pictures but keeps its name and frame count.
  EXPECT_EQ(sprites[1]->name, "shout");
  EXPECT_EQ(sprites[1]->frameCount, 5);
  for (int frame : sprites[1]->frames) EXPECT_EQ(frame, -1);

  // The count from the file is held between 0 and kMaxSpriteFrames: the 60 of this row becomes the
  // upper limit and the -4 of the next becomes 0. A loop that runs up to frameCount relies on
  // this.
  EXPECT_EQ(sprites[2]->frameCount, kMaxSpriteFrames);
  EXPECT_EQ(sprites[3]->frameCount, 0);
  // A missing picture does not lower the count. A sprite may thus report ten frames while every
  // handle is -1, so the count alone does not show that there is something to draw.
  EXPECT_EQ(sprites[4]->frameCount, 10);
  for (int frame : sprites[4]->frames) EXPECT_EQ(frame, -1);
}

// Loads the enemy table before each test, because stage and tier files hold only enemy ids, which
// the loaders look up in the table passed to them.
class StageTablesTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    WriteFile("file/enemyData.csv", CrLfLines({
                                        kEnemyHeader,
                                        "スライム,slime,160,0,7,3,2,2,4,0,slime.png,fire,tackle",
                                        "コウモリ,bat,120,0,8,2,2,3,13,1,bat.png,light,bite",
                                        "ゴブリン,goblin,220,0,10,4,2,3,8,1,goblin.png,fire,fight",
                                        "オオカミ,wolf,260,0,12,4,2,3,14,2,wolf.png,fire,bite",
                                    }));
    LoadEnemies(enemies);
  }

  CharactorTable enemies;
};

TEST_F(StageTablesTest, StagesAreTheFiveFilesInNumberOrder) {
  // The first line is the stage name and each later line that is not blank is one group. The blank
  // line here makes no empty group, so three groups result.
  WriteFile("file/stage/stage0.csv",
            CrLfLines({"はじまりの森", "slime", "bat,slime,bat", "", "goblin,wolf"}));
  // Only the first cell of the name line is used; what follows the comma is dropped.
  WriteFile("file/stage/stage1.csv", CrLfLines({"氷結の洞窟,ignored", "slime,slime"}));
  WriteFile("file/stage/stage2.csv", CrLfLines({"名前だけ"}));
  // stage3.csv is missing.
  WriteFile("file/stage/stage4.csv", CrLfLines({"深淵の塔", "slime,ghost,bat"}));

  std::vector<std::unique_ptr<CStage>> stages;
  LoadStages(stages, enemies);
  // A missing file still takes up a place, as a stage with no name and no groups. Without that,
  // stage4.csv would move to index 3 and the index would no longer match the file number.
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[0]->name, "はじまりの森");
  ASSERT_EQ(stages[0]->groups.size(), 3u);
  EXPECT_THAT(Names(stages[0]->groups[0]->members), ElementsAre("スライム"));
  EXPECT_THAT(Names(stages[0]->groups[1]->members), ElementsAre("コウモリ", "スライム", "コウモリ"));
  EXPECT_THAT(Names(stages[0]->groups[2]->members), ElementsAre("ゴブリン", "オオカミ"));

  // A group member is built from the enemy record: it is marked as an enemy, starts at position
  // 0,0 and has hp and maxHp both set from the one HP cell.
  const CBattleChara& goblin = *stages[0]->groups[2]->members[0];
  EXPECT_TRUE(goblin.isEnemy);
  EXPECT_EQ(goblin.x, 0);
  EXPECT_EQ(goblin.y, 0);
  EXPECT_EQ(goblin.hp, 220);
  EXPECT_EQ(goblin.maxHp, 220);
  EXPECT_THAT(goblin.spells, ElementsAre("fight"));

  // The same id twice gives two enemies of their own.
  auto& twins = stages[1]->groups[0]->members;
  ASSERT_EQ(twins.size(), 2u);
  // Changing one twin and reading the other shows that they are separate objects, not two pointers
  // to shared data.
  twins[0]->hp = 1;
  EXPECT_EQ(twins[1]->hp, 160);

  EXPECT_EQ(stages[1]->name, "氷結の洞窟");
  EXPECT_EQ(stages[2]->name, "名前だけ");
  EXPECT_THAT(stages[2]->groups, IsEmpty());
  EXPECT_EQ(stages[3]->name, "");
  EXPECT_THAT(stages[3]->groups, IsEmpty());
  // An id that names no enemy makes no template; the data check reports it.
  ASSERT_EQ(stages[4]->groups.size(), 1u);
  // The unknown ghost is dropped from the middle of the row, and the enemies around it keep their
  // order.
  EXPECT_THAT(Names(stages[4]->groups[0]->members), ElementsAre("スライム", "コウモリ"));
}

TEST_F(StageTablesTest, EveryRowOfMugenIsATierFromRowZero) {
  // Unlike a stage file, this one has no name line, so its first row is already tier 0. The blank
  // line is skipped and does not use up a tier number: goblin is tier 1.
  WriteFile("file/stage/mugen.csv", CrLfLines({"slime,bat", "", "goblin", "wolf,goblin,slime"}));
  EndlessTiers tiers;
  LoadEndlessTiers(tiers, enemies);
  ASSERT_EQ(tiers.size(), 3u);
  EXPECT_THAT(Names(tiers[0]), ElementsAre("スライム", "コウモリ"));
  EXPECT_THAT(Names(tiers[1]), ElementsAre("ゴブリン"));
  EXPECT_THAT(Names(tiers[2]), ElementsAre("オオカミ", "ゴブリン", "スライム"));
  for (const auto& tier : tiers) {
    for (const auto& enemy : tier) EXPECT_TRUE(enemy->isEnemy);
  }
}

// Eight tiers whose enemies are named after their tier and place.
EndlessTiers NumberedTiers(int tierCount, int perTier) {
  EndlessTiers tiers(static_cast<std::size_t>(tierCount));
  for (int t = 0; t < tierCount; ++t) {
    for (int i = 0; i < perTier; ++i) {
      auto enemy = std::make_unique<CBattleChara>();
      enemy->isEnemy = true;
      // Tier 3, place 1 gives t3e1, so a name in a wave tells exactly which template it was copied
      // from.
      enemy->name = 't' + std::to_string(t);
      enemy->name += 'e';
      enemy->name += std::to_string(i);
      enemy->hp = enemy->maxHp = 100;
      tiers[static_cast<std::size_t>(t)].push_back(std::move(enemy));
    }
  }
  return tiers;
}

TEST(CorridorWaveTest, TierFollowsTheWinsAndTheSizeRollWeighsOneToFour) {
  const EndlessTiers tiers = NumberedTiers(8, 3);
  struct Case {
    int wins;
    std::vector<int> randomNumbers;  // the size roll, then one pick per enemy
    std::vector<std::string> names;
  };
  // The tier is wins / 5, capped at 7: 9 wins give 1, 34 give 6 and 400 give 7. The size roll
  // falls into bands: 0 to 19 is one enemy, 20 to 59 two, 60 to 89 three and 90 to 99 four. The
  // rolls sit on the edges of these bands.
  const Case cases[] = {
      {0, {0, 2}, {"t0e2"}},
      {4, {19, 1}, {"t0e1"}},             // the 5th wave still uses tier 0
      {5, {20, 0, 0}, {"t1e0", "t1e0"}},  // the 6th wave tier 1; the same template twice
      {9, {59, 2, 1}, {"t1e2", "t1e1"}},
      {10, {60, 0, 1, 2}, {"t2e0", "t2e1", "t2e2"}},
      {34, {89, 2, 2, 2}, {"t6e2", "t6e2", "t6e2"}},
      {35, {90, 0, 1, 2, 0}, {"t7e0", "t7e1", "t7e2", "t7e0"}},   // 36th wave: tier 7
      {400, {99, 1, 1, 1, 1}, {"t7e1", "t7e1", "t7e1", "t7e1"}},  // and tier 7 for good
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("wins " + std::to_string(c.wins));
    // A marker after the script shows that the wave used exactly its numbers.
    std::vector<int> script = c.randomNumbers;
    script.push_back(777);
    kit::testing::SetRandomScript(script);
    const auto wave = ComposeCorridorWave(tiers, c.wins);
    EXPECT_THAT(Names(wave), ::testing::ElementsAreArray(c.names));
    // Had the wave drawn one number too few, a leftover pick would come out here; one too many,
    // and 777 would be gone. The limit of 1000 keeps the marker from being clamped.
    EXPECT_EQ(kit::GetRandom(1000), 777);
  }
  // The script is global state, so it is cleared to keep it from reaching later tests.
  kit::testing::SetRandomScript({});
}

TEST(CorridorWaveTest, PicksAskForTheTiersLastIndexAndCopiesAreTheirOwn) {
  const EndlessTiers tiers = NumberedTiers(8, 3);
  // A scripted value above n is clamped by GetRandom, so 50 picks the last template.
  kit::testing::SetRandomScript({0, 50});
  auto wave = ComposeCorridorWave(tiers, 0);
  ASSERT_EQ(wave.size(), 1u);
  EXPECT_EQ(wave[0]->name, "t0e2");
  // Damage to the wave must not reach the template, since later waves are copied from the same
  // tiers.
  wave[0]->hp = 3;
  EXPECT_EQ(tiers[0][2]->hp, 100);
  EXPECT_NE(wave[0].get(), tiers[0][2].get());
  kit::testing::SetRandomScript({});
}

TEST(CorridorWaveTest, ShortOrEmptyTierListsNeverReadOutside) {
  // Fewer than eight tiers: the last one there is stands in for the higher ones.
  const EndlessTiers three = NumberedTiers(3, 2);
  // 35 wins ask for tier 7, but the last of the three is tier 2. Roll 0 makes one enemy and pick 1
  // takes its second template, hence t2e1.
  kit::testing::SetRandomScript({0, 1});
  EXPECT_THAT(Names(ComposeCorridorWave(three, 35)), ElementsAre("t2e1"));

  EndlessTiers withEmptyTier = NumberedTiers(2, 2);
  withEmptyTier[1].clear();
  kit::testing::SetRandomScript({});
  // 5 wins select tier 1, which was just emptied. The result is an empty wave; the enemies of tier
  // 0 are not used instead.
  EXPECT_THAT(ComposeCorridorWave(withEmptyTier, 5), IsEmpty());
  EXPECT_THAT(ComposeCorridorWave(EndlessTiers{}, 0), IsEmpty());
  // Tier 1 is empty, so a wave with enemies in it can only come from tier 0: negative wins count
  // as the lowest tier. No numbers are scripted here, so only the presence of enemies is checked.
  EXPECT_THAT(Names(ComposeCorridorWave(withEmptyTier, -3)), ::testing::Not(IsEmpty()));
  kit::testing::SetRandomScript({});
}

}  // namespace
