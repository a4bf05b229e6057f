// The headless runner's state dump: the battle object while a battle runs,
// its combatants, and names turned from the game's CP932 into UTF-8 JSON.
#include "tools/state_json.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game_state.h"
#include "battle/battle_main.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

// Fills a GameState and a battle by hand, dumps them with GameStateToJson and parses the text
// again, so broken JSON fails a test as surely as a wrong value. SetUp starts the headless kit
// before it makes the battle, and TearDown releases the battle before it ends the kit.
// AddCombatant fills the battle's list directly, without starting a fight. Names go in as CP932
// bytes and are compared with UTF-8 text.
class StateJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    ASSERT_NE(kit::InitKit(), -1);
    battle_ = std::make_unique<CBattleMain>(state_);
  }
  void TearDown() override {
    battle_.reset();
    kit::EndKit();
    kit::testing::ResetKit();
  }

  // The returned reference stays valid when more combatants are added: the vector holds pointers,
  // so its growth moves those and not the objects.
  CBattleChara& AddCombatant(const std::string& name, bool isEnemy) {
    battle_->combatants.push_back(std::make_unique<CBattleChara>());
    CBattleChara& chara = *battle_->combatants.back();
    chara.name = name;
    chara.isEnemy = isEnemy;
    return chara;
  }

  // A u8 literal has the type char8_t, which does not convert to std::string by itself. The cast
  // keeps the bytes as they are.
  static std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

  GameState state_;
  std::unique_ptr<CBattleMain> battle_;
};

TEST_F(StateJsonTest, TheBattleIsShownOnlyWhileABattleRuns) {
  struct Case {
    int sceneId;
    bool battleGiven;
    bool expectBattle;
  };
  // The battle appears when two things hold together: the scene is the battle and a battle object
  // is passed in. The home and dungeon rows pass an object that must still be left out.
  const Case cases[] = {
      {kSceneBattle, true, true},
      {kSceneBattle, false, false},
      {kSceneHome, true, false},
      {kSceneDungeonSelect, true, false},
  };
  for (const Case& c : cases) {
    state_.sceneId = c.sceneId;
    // The 12 is the frame count handed to the dump, and it must come back as framesRun.
    const auto json =
        nlohmann::json::parse(GameStateToJson(state_, 12, c.battleGiven ? battle_.get() : nullptr));
    EXPECT_EQ(json.contains("battle"), c.expectBattle) << c.sceneId << " " << c.battleGiven;
    EXPECT_EQ(json["framesRun"], 12);
    EXPECT_EQ(json["sceneId"], c.sceneId);
  }
}

TEST_F(StateJsonTest, EveryCombatantWithItsNumbersAndItsNameInUtf8) {
  state_.sceneId = kSceneBattle;
  battle_->phase = CBattleMain::kPhaseAction;
  battle_->wins = 3;
  battle_->stageIndex = CBattleMain::kEndlessStage;
  CBattleChara& member = AddCombatant("アリス", false);
  // Zero HP and negative SP must come out unchanged, without being raised to a minimum or left
  // out.
  member.hp = 0;
  member.maxHp = 120;
  member.sp = -7;
  member.x = 92;
  member.y = 402;
  // The six levels all differ, some by their sign alone, so two mixed-up fields or a lost minus
  // would show.
  member.attackBuff = 4;
  member.defenceBuff = -3;
  member.magicBuff = 1;
  member.spiritBuff = -1;
  member.speedBuff = 2;
  member.luckBuff = -2;
  // Players write the names: quotes, backslashes and control bytes must
  // come out as valid JSON, and a byte that is no CP932 as U+FFFD.
  AddCombatant("a\"b\\c\x01\n", true).x = 620;
  AddCombatant("x\xFFy", true);
  AddCombatant("", true);

  const auto json = nlohmann::json::parse(GameStateToJson(state_, 1, battle_.get()));
  const auto& battle = json.at("battle");
  EXPECT_EQ(battle["phase"], CBattleMain::kPhaseAction);
  EXPECT_EQ(battle["wins"], 3);
  // The endless stage is written as its plain number, 100, and not as a name.
  EXPECT_EQ(battle["stageIndex"], 100);
  const auto& combatants = battle.at("combatants");
  ASSERT_EQ(combatants.size(), 4u);
  const auto& first = combatants[0];
  EXPECT_EQ(first["name"], Utf8(u8"アリス"));
  EXPECT_EQ(first["isEnemy"], false);
  EXPECT_EQ(first["hp"], 0);
  EXPECT_EQ(first["maxHp"], 120);
  EXPECT_EQ(first["sp"], -7);
  EXPECT_EQ(first["x"], 92);
  EXPECT_EQ(first["y"], 402);
  const std::pair<const char*, int> buffs[] = {{"attackBuff", 4},  {"defenceBuff", -3}, {"magicBuff", 1},
                                               {"spiritBuff", -1}, {"speedBuff", 2},    {"luckBuff", -2}};
  for (const auto& [field, level] : buffs) EXPECT_EQ(first[field], level) << field;
  // The parser has already undone the escapes, so the name must equal the bytes that went in,
  // control characters included.
  EXPECT_EQ(combatants[1]["name"], "a\"b\\c\x01\n");
  EXPECT_EQ(combatants[1]["isEnemy"], true);
  EXPECT_EQ(combatants[1]["x"], 620);
  // The bad byte is replaced by one character, and the letters on both sides of it survive.
  EXPECT_EQ(combatants[2]["name"], Utf8(u8"x\uFFFDy"));
  EXPECT_EQ(combatants[3]["name"], "");
}

TEST_F(StateJsonTest, ABattleWithoutCombatantsIsAnEmptyList) {
  // No combatant was added, so the list must be there and empty; at() throws if a key is missing,
  // which also fails the test.
  state_.sceneId = kSceneBattle;
  const auto json = nlohmann::json::parse(GameStateToJson(state_, 1, battle_.get()));
  EXPECT_TRUE(json.at("battle").at("combatants").empty());
}

}  // namespace
