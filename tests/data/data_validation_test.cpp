// The start-up check of the game data: every rule the game relies on, one bad
// file at a time, and the shipped data set.
#include "data/data_validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "data/csv_reader.h"
#include "data/game_data.h"
#include "data/stage_data.h"
#include "tests/data/data_folder_test.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Reserving the full size first keeps the largest use from growing step by step: 111 * 10'497
// copies of the 9-byte "fire,ice," are 10,486,503 bytes. Since 111 copies make 999 bytes, each
// piece the reader takes begins at the start of a key, and the line falls into 10497 pieces.
std::string Repeat(std::string_view text, std::size_t times) {
  std::string repeated;
  repeated.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// A small consistent data set; each case below changes one file of it.
std::map<std::string, std::vector<std::string>> GoodLines() {
  return {
      {"file/charaData.csv",
       {
           "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,紹介,弱点,レア度,スペル",
           "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,smash",
           "リオ,rio,300,60,4,4,13,9,8,1,rio.png,魔導士,elec,2,fire",
           "",
           "セラ,sera,330,55,6,5,11,11,7,1,sera.png,シスター,dark,3,heal",
           "カイ,kai,360,30,11,6,5,5,14,4,kai.png,狩人,fire,4",
           "ノクス,nox,480,110,7,9,24,18,13,2,nox.png,魔導士,light,5,fire,smash",
       }},
      {"file/enemyData.csv",
       {
           "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,弱点,スペル",
           "スライム,slime,160,0,7,3,2,2,4,0,slime.png,fire,fight",
           "コウモリ,bat,120,0,8,2,2,3,13,1,bat.png,light,fight,fire",
       }},
      {"file/spellData.csv",
       {
           "名前,ID,消費SP,属性,物理倍率,魔法倍率,全体,エフェクト,説明,効果音",
           "たたかう,fight,0,none,1.0,0,0,slash,武器で攻撃する,sord",
           "強撃,smash,5,none,1.5,0,0,punch,力をこめた一撃,punch",
           "ファイア,fire,4,fire,0,1.0,0,fire,炎の玉,fire",
           "ヒール,heal,5,heal,0,.8,0,heal,回復,heal",
       }},
      {"file/effect.csv", {"名前,画像,コマ数", "slash,slash.png,1", "fire,none,51"}},
      {"file/stage/stage0.csv", {"森", "slime", "slime,bat"}},
      {"file/stage/stage1.csv", {"洞窟", "bat"}},
      {"file/stage/stage2.csv", {"火山", "bat,bat"}},
      {"file/stage/stage3.csv", {"古城", "slime"}},
      {"file/stage/stage4.csv", {"塔", "bat,slime,bat,slime"}},
      {"file/stage/mugen.csv", {"slime", "slime,bat", "bat", "bat", "slime", "slime", "bat", "bat,slime"}},
  };
}

// Every line, the last one too, ends in CR LF, and an empty string becomes a blank line, so entry
// i of the vector is line i + 1 of the file. RefusesNumbersOutsideTheirRange counts on that.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Builds a new map on each call, so a case may take one file's text out of the temporary, and a
// change made for one case does not reach the next.
std::map<std::string, std::string> GoodFiles() {
  std::map<std::string, std::string> files;
  for (const auto& [path, lines] : GoodLines()) files[path] = JoinCrLf(lines);
  return files;
}

// One file replaced in the good set, and the complete list of messages the check then gives. An
// empty list means the data passes. Because empty content stands for a removed file, a case cannot
// ask for a file that exists with no bytes.
struct ValidationCase {
  const char* name;
  const char* file;     // the file the case replaces
  std::string content;  // its new content; empty: the file is removed
  std::vector<std::string> messages;
  // Runs on the loaded state just before the check, as in the last case, which cuts stageTable to
  // one stage while the files on disk stay whole.
  std::function<void(GameState&)> changeState = nullptr;
};

class DataValidationTest : public DataFolderTest {
 protected:
  // Goes from files to messages in one call. The files must be in place below the working folder
  // first, since the loaders read them here. The state is new each time, so rows of an earlier
  // case cannot linger in it. LoadBattleData fills sprites and tiers too, but ValidateGameData is
  // handed the state alone.
  static std::vector<std::string> LoadAndValidate(const std::function<void(GameState&)>& changeState) {
    GameState state;
    SpriteList sprites;
    EndlessTiers tiers;
    LoadCharacterTables(state);
    LoadBattleData(state, sprites, tiers);
    // An empty std::function tests as false, and so does one made from nullptr; calling it would
    // throw std::bad_function_call.
    if (changeState) changeState(state);
    return ValidateGameData(state);
  }
};

TEST_F(DataValidationTest, RefusesEachBrokenRuleWithFileLineAndValue) {
  const std::string spellHeader = "名前,ID,消費SP,属性,物理倍率,魔法倍率,全体,エフェクト,説明,効果音";
  const std::string charaHeader =
      "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,紹介,弱点,レア度";
  // Character and enemy spells follow the needed cells, from index 14 and from index 12, as many
  // as the row lists. A character may have none, as kai does, but an enemy without one is refused.
  const std::string enemyHeader = "名前,ID,HP,SP,こうげき,ぼうぎょ,まりょく,せいしん,すばやさ,うん,画像,弱点";
  const ValidationCase cases[] = {
      {"the good data set passes", "file/effect.csv", GoodFiles()["file/effect.csv"], {}},
      {"a character row with too few cells",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,ice,1",
                  "リオ,rio,1,1,1,1,1,1,1,1,r.png,a,none,2", "セラ,sera,1,1,1,1,1,1,1,1,s.png,a,none,3",
                  "カイ,kai,1,1,1,1,1,1,1,1,k.png,a,none,4", "ノクス,nox,1,1,1,1,1,1,1,1,n.png,a,none,5"}),
       {"file/charaData.csv:2: 13 cells where 14 are needed (a character row needs name, id, 8 stats, "
        "picture, "
        "caption, weakness and rarity; empty cells do not count)",
        // The short row's last cell landed in the rarity column, so it has no rarity 1.
        "file/charaData.csv: no character of rarity 1; recruitment can draw every rarity from 1 to 5"}},
      {"a character stat without a number",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,強い,9,3,5,9,2,alna.png,騎士,ice,1",
                  "リオ,rio,1,1,1,1,1,1,1,1,r.png,a,none,2", "セラ,sera,1,1,1,1,1,1,1,1,s.png,a,none,3",
                  "カイ,kai,1,1,1,1,1,1,1,1,k.png,a,none,4", "ノクス,nox,1,1,1,1,1,1,1,x,n.png,a,none,five"}),
       {"file/charaData.csv:2: attack \"強い\" is not a number",
        "file/charaData.csv:6: luck \"x\" is not a number",
        "file/charaData.csv:6: rarity \"five\" is not a number",
        "file/charaData.csv: no character of rarity 5; recruitment can draw every rarity from 1 to 5"}},
      {"a character spell that names no spell (after a blank line)",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1", "",
                  "リオ,rio,1,1,1,1,1,1,1,1,r.png,a,none,2,fiyre,fire,Fight",
                  "セラ,sera,1,1,1,1,1,1,1,1,s.png,a,none,3", "カイ,kai,1,1,1,1,1,1,1,1,k.png,a,none,4",
                  "ノクス,nox,1,1,1,1,1,1,1,1,n.png,a,none,5"}),
       {"file/charaData.csv:4: spell \"fiyre\" names no spell in file/spellData.csv",
        "file/charaData.csv:4: spell \"Fight\" names no spell in file/spellData.csv"}},
      {"fewer than four characters",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,1,1,1,1,1,1,1,1,a.png,a,none,1",
                  "リオ,rio,1,1,1,1,1,1,1,1,r.png,a,none,2", "セラ,sera,1,1,1,1,1,1,1,1,s.png,a,none,3"}),
       {"file/charaData.csv: 3 characters; a new game needs at least 4 for its party",
        "file/charaData.csv: no character of rarity 4; recruitment can draw every rarity from 1 to 5",
        "file/charaData.csv: no character of rarity 5; recruitment can draw every rarity from 1 to 5"}},
      {"no character file at all",
       "file/charaData.csv",
       "",
       {"file/charaData.csv: 0 characters; a new game needs at least 4 for its party",
        "file/charaData.csv: no character of rarity 1; recruitment can draw every rarity from 1 to 5",
        "file/charaData.csv: no character of rarity 2; recruitment can draw every rarity from 1 to 5",
        "file/charaData.csv: no character of rarity 3; recruitment can draw every rarity from 1 to 5",
        "file/charaData.csv: no character of rarity 4; recruitment can draw every rarity from 1 to 5",
        "file/charaData.csv: no character of rarity 5; recruitment can draw every rarity from 1 to 5"}},
      {"an enemy row with too few cells, an enemy without spells, an enemy spell that names no spell",
       "file/enemyData.csv",
       CrLfLines({enemyHeader, "スライム,slime,160,0,7,3,2,2,4,0,slime.png",
                  "コウモリ,bat,120,0,8,2,2,3,13,1,bat.png,light",
                  "ゴブリン,goblin,220,0,10,4,2,3,8,1,goblin.png,fire,fight,fiyre"}),
       {"file/enemyData.csv:2: 11 cells where 12 are needed (an enemy row needs name, id, 8 stats, picture "
        "and "
        "weakness; empty cells do not count)",
        "file/enemyData.csv:3: enemy \"bat\" has no spells; an enemy needs one to act",
        "file/enemyData.csv:4: spell \"fiyre\" names no spell in file/spellData.csv"}},
      {"an enemy stat without a number",
       "file/enemyData.csv",
       CrLfLines({enemyHeader, "スライム,slime,HP,0,7,3,2,2,4,0,slime.png,fire,fight",
                  "コウモリ,bat,120,0,8,2,2,3,13,1,bat.png,light,fight"}),
       {"file/enemyData.csv:2: hp \"HP\" is not a number"}},
      {"no spell fight",
       "file/spellData.csv",
       CrLfLines({spellHeader, "強撃,smash,5,none,1.5,0,0,punch,力をこめた一撃,punch",
                  "ファイア,fire,4,fire,0,1,0,fire,炎,fire", "ヒール,heal,5,heal,0,1,0,heal,回復,heal"}),
       {"file/enemyData.csv:2: spell \"fight\" names no spell in file/spellData.csv",
        "file/enemyData.csv:3: spell \"fight\" names no spell in file/spellData.csv",
        "file/spellData.csv: no spell has the id \"fight\", the basic attack"}},
      {"a spell row with too few cells and spell numbers that are not numbers",
       "file/spellData.csv",
       CrLfLines({spellHeader, "たたかう,fight,0,none,1.0,0,0,slash,武器で攻撃する,sord",
                  "強撃,smash,五,none,fast,-.5,all,punch,一撃,punch",
                  "ファイア,fire,4,fire,0,1.0,0,fire,炎の玉", "ヒール,heal,5,heal,0,.8,0,heal,回復,heal"}),
       {"file/spellData.csv:3: cost \"五\" is not a number",
        "file/spellData.csv:3: physicalRate \"fast\" is not a number",
        "file/spellData.csv:3: magicRate -.5 is outside 0..10",
        "file/spellData.csv:3: allTargets \"all\" is not a number",
        "file/spellData.csv:4: 9 cells where 10 are needed (a spell row needs name, id, cost, element, "
        "physicalRate, "
        "magicRate, allTargets, effectName, description and soundName; empty cells do not count)"}},
      {"effect frame counts outside 1 to 51",
       "file/effect.csv",
       CrLfLines({"名前,画像,コマ数", "a,a.png,0", "b,b.png,52", "c,c.png,51", "d,none,-1", "e,e.png,many",
                  "f,f.png"}),
       {"file/effect.csv:2: frameCount 0 is outside 1..51",
        "file/effect.csv:3: frameCount 52 is outside 1..51",
        "file/effect.csv:5: frameCount -1 is outside 1..51",
        "file/effect.csv:6: frameCount \"many\" is not a number",
        "file/effect.csv:7: 2 cells where 3 are needed (an effect row needs name, image file and frameCount; "
        "empty "
        "cells do not count)"}},
      {"a stage enemy key that names no enemy",
       "file/stage/stage2.csv",
       CrLfLines({"火山", "bat", "", "slme,bat,slime "}),
       {"file/stage/stage2.csv:4: enemy \"slme\" names no enemy in file/enemyData.csv",
        "file/stage/stage2.csv:4: enemy \"slime \" names no enemy in file/enemyData.csv"}},
      {"waves of five and of six enemies",
       "file/stage/stage0.csv",
       CrLfLines({"森", "slime,bat,slime,bat,slime", "slime,bat,slime,bat,slime,bat", "bat"}),
       {"file/stage/stage0.csv:3: a wave of 6 enemies; the battle screen holds at most 5 (x 20 to 620)"}},
      {"a stage file without a wave row",
       "file/stage/stage3.csv",
       CrLfLines({"古城"}),
       {"file/stage/stage3.csv: no wave row after the name row"}},
      {"a missing stage file",
       "file/stage/stage4.csv",
       "",
       {"file/stage/stage4.csv: missing or empty; a stage needs a name row and at least one wave row"}},
      {"a stage name row and a wave row without cells",
       "file/stage/stage1.csv",
       CrLfLines({",", "bat", ",,"}),
       {"file/stage/stage1.csv:1: 0 cells where 1 are needed (the first row holds the stage name; empty "
        "cells do "
        "not count)",
        "file/stage/stage1.csv:3: a wave row without enemies"}},
      {"fewer than eight tiers, a tier without cells, a tier key that names no enemy",
       "file/stage/mugen.csv",
       CrLfLines({"slime", ",", "bat,goblin"}),
       {"file/stage/mugen.csv: 3 tier rows; the corridor needs at least 8",
        "file/stage/mugen.csv:2: tier 1 has no enemies",
        "file/stage/mugen.csv:3: enemy \"goblin\" names no enemy in file/enemyData.csv"}},
      {"a row naming the same unknown spell twice is blamed once",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,fiyre,smash,fiyre",
                  "リオ,rio,1,1,1,1,1,1,1,1,r.png,a,none,2", "セラ,sera,1,1,1,1,1,1,1,1,s.png,a,none,3",
                  "カイ,kai,1,1,1,1,1,1,1,1,k.png,a,none,4", "ノクス,nox,1,1,1,1,1,1,1,1,n.png,a,none,5"}),
       {"file/charaData.csv:2: spell \"fiyre\" names no spell in file/spellData.csv"}},
      // A lone first byte of a double-byte character just before the CR LF
      // takes the CR as its second byte: the next line joins this row, and
      // its name, id and stats would read as thirteen unknown spells.
      {"a lone lead byte before CR LF merges two rows",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,smash\x82",
                  "リオ,rio,300,60,4,4,13,9,8,1,rio.png,魔導士,elec,2,fire",
                  "セラ,sera,330,55,6,5,11,11,7,1,sera.png,シスター,dark,3,heal",
                  "カイ,kai,360,30,11,6,5,5,14,4,kai.png,狩人,fire,4",
                  "ノクス,nox,480,110,7,9,24,18,13,2,nox.png,魔導士,light,5,fire,smash\xE0",
                  "ミラ,mira,1,1,1,1,1,1,1,1,m.png,a,none,1"}),
       {"file/charaData.csv:2: the line ends inside a double-byte character (byte 0x82 before CR LF); the "
        "next row was read into this one",
        "file/charaData.csv:6: the line ends inside a double-byte character (byte 0xE0 before CR LF); the "
        "next row was read into this one",
        // Rio was read into Alna's row, so the game has no character of 2 stars.
        "file/charaData.csv: no character of rarity 2; recruitment can draw every rarity from 1 to 5"}},
      {"two lone lead bytes in a row: the second is on the line after the first",
       "file/spellData.csv",
       CrLfLines({spellHeader, "たたかう,fight,0,none,1.0,0,0,slash,武器で攻撃する,sord",
                  "強撃,smash,5,none,1.5,0,0,punch,力をこめた一撃\x83",
                  "ファイア,fire,4,fire,0,1.0,0,fire,炎の玉,\x9F",
                  "ヒール,heal,5,heal,0,.8,0,heal,回復,heal"}),
       {"file/spellData.csv:3: the line ends inside a double-byte character (byte 0x83 before CR LF); the "
        "next row was read into this one",
        "file/spellData.csv:4: the line ends inside a double-byte character (byte 0x9F before CR LF); the "
        "next row was read into this one",
        "file/charaData.csv:3: spell \"fire\" names no spell in file/spellData.csv",
        "file/charaData.csv:5: spell \"heal\" names no spell in file/spellData.csv",
        "file/charaData.csv:7: spell \"fire\" names no spell in file/spellData.csv",
        "file/enemyData.csv:3: spell \"fire\" names no spell in file/spellData.csv"}},
      {"a double-byte character whole before CR LF is fine",
       "file/spellData.csv",
       CrLfLines({spellHeader, "たたかう,fight,0,none,1.0,0,0,slash,武器で攻撃する,sord",
                  "強撃,smash,5,none,1.5,0,0,punch,一撃,punch\x82\x82",
                  "ファイア,fire,4,fire,0,1.0,0,fire,炎の玉,fire",
                  "ヒール,heal,5,heal,0,.8,0,heal,回復,heal"}),
       {}},
      {"a table with LF line ends gets one message",
       "file/charaData.csv",
       "名前,ID,HP,SP\nアルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,smash\n"
       "リオ,rio,300,60,4,4,13,9,8,1,rio.png,魔導士,elec,2,fire\n",
       {"file/charaData.csv: lines end with LF only; the game's tables need CR LF"}},
      {"a table with LF line ends is not looked up either",
       "file/spellData.csv",
       spellHeader + "\nたたかう,fight,0,none,1.0,0,0,slash,武器で攻撃する,sord\n",
       {"file/spellData.csv: lines end with LF only; the game's tables need CR LF"}},
      {"a table with CR line ends gets one message",
       "file/stage/mugen.csv",
       "slime\rslime,bat\rbat\rbat\rslime\rslime\rbat\rbat,slime\r",
       {"file/stage/mugen.csv: lines end with CR only; the game's tables need CR LF"}},
      {"one line ended by LF alone in a CR LF table",
       "file/enemyData.csv",
       CrLfLines({enemyHeader,
                  "スライム,slime,160,0,7,3,2,2,4,0,slime.png,fire,fight\n"
                  "ゴブリン,goblin,220,0,10,4,2,3,8,1,goblin.png,fire,fight",
                  "コウモリ,bat,120,0,8,2,2,3,13,1,bat.png,light,fight,fire"}),
       {"file/enemyData.csv:2: the line ends with LF only, so the next row was read into this one; the "
        "game's "
        "tables need CR LF"}},
      {"a line longer than the reader takes, once however many pieces",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,smash",
                  "リオ,rio,300,60,4,4,13,9,8,1,rio.png,魔導士,elec,2,fire",
                  "セラ,sera,330,55,6,5,11,11,7,1,sera.png,シスター,dark,3,heal",
                  "カイ,kai,360,30,11,6,5,5,14,4,kai.png,狩人,fire,4",
                  "ノクス,nox,480,110,7,9,24,18,13,2,nox.png,魔導士,light,5,fire,smash",
                  Repeat("fire,ice,", 333)}),
       // 333 times 9 bytes is three pieces of 999.
       {"file/charaData.csv:7: the line is longer than 999 bytes; the game reads it as 3 rows"}},
      {"a line of 999 bytes is one row",
       "file/stage/mugen.csv",
       // Split anywhere, the second piece would begin inside a key and name no
       // enemy. (A corridor tier may list any number of enemies; a stage's
       // wave holds at most five.)
       CrLfLines({"slime", "bat" + Repeat(",bat", 249), "bat", "bat", "slime", "slime", "bat", "bat,slime"}),
       {}},
      {"a 10 MB line gives one message",
       "file/charaData.csv",
       CrLfLines({charaHeader, "アルナ,alna,420,36,13,9,3,5,9,2,alna.png,騎士,ice,1,smash",
                  "リオ,rio,300,60,4,4,13,9,8,1,rio.png,魔導士,elec,2,fire",
                  "セラ,sera,330,55,6,5,11,11,7,1,sera.png,シスター,dark,3,heal",
                  "カイ,kai,360,30,11,6,5,5,14,4,kai.png,狩人,fire,4",
                  "ノクス,nox,480,110,7,9,24,18,13,2,nox.png,魔導士,light,5,fire,smash",
                  Repeat("fire,ice,", 111 * 10'497)}),
       {"file/charaData.csv:7: the line is longer than 999 bytes; the game reads it as 10497 rows"}},
      // The reader skips what it read with a NUL, here to the end of the file.
      {"a NUL byte in a row",
       "file/stage/stage1.csv",
       CrLfLines({"洞窟", "bat,slime", std::string("slime,b\0at", 10), "bat"}),
       {"file/stage/stage1.csv:3: a NUL byte ends the row; the game skips the bytes read with it, which run "
        "over 2 line ends"}},
      {"a wave of five enemies fights them all",
       "file/stage/stage4.csv",
       CrLfLines({"塔", "bat,slime,bat,slime", "bat,slime,bat,slime,bat"}),
       {}},
      {"fewer than five stages loaded",
       "file/effect.csv",
       GoodFiles()["file/effect.csv"],
       {"file/stage/: 1 stage was loaded; the game needs 5 (stage0.csv to stage4.csv)"},
       [](GameState& state) { state.stageTable.resize(1); }},
  };

  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewrites the whole good set, since all cases of this test share one folder: the file that
    // the previous case changed or removed has to be whole again before this case changes its own.
    for (const auto& [path, content] : GoodFiles()) WriteFile(path, content);
    if (c.content.empty()) {
      // The file was written just above, so there is something to remove, and the loaders meet a
      // missing file, not an empty one.
      std::filesystem::remove(c.file);
    } else {
      WriteFile(c.file, c.content);
    }
    // With an empty list ElementsAreArray accepts only an empty result, so the cases with {} fail
    // on a single unexpected message.
    EXPECT_THAT(LoadAndValidate(c.changeState), ElementsAreArray(c.messages));
  }
}

// One cell replaced in the good set. It goes in as text, so a case can try "420HP", "0x10" or a
// number too large for an int. The new text must not be empty or hold a comma: the reader drops
// empty cells and splits at commas, and the later columns would move.
struct RangeCase {
  const char* file;
  int line;  // file line, from 1
  // Counts from 0, unlike line. Column 2 is hp for characters and enemies and cost for spells; 13
  // is a character's rarity; 4, 5 and 6 of a spell are physicalRate, magicRate and allTargets.
  std::size_t column;
  const char* cell;  // the cell's new text
  std::vector<std::string> messages;
};

// Every number the battle computes with, on both sides of both ends of its
// range, and the values that once reached the battle.
TEST_F(DataValidationTest, RefusesNumbersOutsideTheirRange) {
  const char* chara = "file/charaData.csv";
  const char* enemy = "file/enemyData.csv";
  const char* spell = "file/spellData.csv";
  // Both ends of a range belong to it: hp 1 and 999999 pass, 0 and 1000000 do not. The messages
  // quote the cell and not the converted value, so 1e39, beyond what a float holds, still appears
  // as 1e39; only the blank before 99999999999 is left out. 0x10 is refused because C reads it as
  // hexadecimal 16, which is above 10. A rarity outside 1..5 brings a second message, since the
  // good set has one character of each rarity.
  const RangeCase cases[] = {
      {chara, 2, 2, "0", {"file/charaData.csv:2: hp 0 is outside 1..999999"}},
      {chara, 2, 2, "1", {}},
      {chara, 2, 2, "999999", {}},
      {chara, 2, 2, "1000000", {"file/charaData.csv:2: hp 1000000 is outside 1..999999"}},
      {chara, 2, 2, "-420", {"file/charaData.csv:2: hp -420 is outside 1..999999"}},
      {chara, 2, 2, "420HP", {}},  // read as 420, as the game reads it
      {chara, 2, 3, "-1", {"file/charaData.csv:2: sp -1 is outside 0..99999"}},
      {chara, 2, 3, "0", {}},
      {chara, 2, 3, "99999", {}},
      {chara, 2, 3, "100000", {"file/charaData.csv:2: sp 100000 is outside 0..99999"}},
      {chara, 2, 4, "9999", {}},
      {chara, 2, 4, "10000", {"file/charaData.csv:2: attack 10000 is outside 0..9999"}},
      {chara, 2, 5, "2147483647", {"file/charaData.csv:2: defence 2147483647 is outside 0..9999"}},
      {chara, 2, 5, " 99999999999", {"file/charaData.csv:2: defence 99999999999 is outside 0..9999"}},
      {chara, 2, 6, "-1", {"file/charaData.csv:2: magic -1 is outside 0..9999"}},
      {chara, 2, 6, "0", {}},
      {chara, 2, 7, "10000", {"file/charaData.csv:2: spirit 10000 is outside 0..9999"}},
      {chara, 2, 8, "10000", {"file/charaData.csv:2: speed 10000 is outside 0..9999"}},
      {chara, 2, 9, "-3", {"file/charaData.csv:2: luck -3 is outside 0..9999"}},
      {chara, 2, 9, "9999", {}},
      {chara,
       7,
       13,
       "6",
       {"file/charaData.csv:7: rarity 6 is outside 1..5",
        "file/charaData.csv: no character of rarity 5; recruitment can draw every rarity from 1 to 5"}},
      {chara,
       2,
       13,
       "0",
       {"file/charaData.csv:2: rarity 0 is outside 1..5",
        "file/charaData.csv: no character of rarity 1; recruitment can draw every rarity from 1 to 5"}},
      {enemy, 2, 2, "0", {"file/enemyData.csv:2: hp 0 is outside 1..999999"}},
      {enemy, 2, 2, "999999", {}},  // a boss
      {enemy, 2, 5, "2147483647", {"file/enemyData.csv:2: defence 2147483647 is outside 0..9999"}},
      {spell, 3, 2, "-5", {"file/spellData.csv:3: cost -5 is outside 0..9999"}},
      {spell, 3, 2, "9999", {}},
      {spell, 3, 2, "10000", {"file/spellData.csv:3: cost 10000 is outside 0..9999"}},
      {spell, 5, 5, "-1e39", {"file/spellData.csv:5: magicRate -1e39 is outside 0..10"}},
      {spell, 5, 5, "1e39", {"file/spellData.csv:5: magicRate 1e39 is outside 0..10"}},
      {spell, 5, 5, "0.000001", {}},
      {spell, 3, 4, "10", {}},
      {spell, 3, 4, "10.01", {"file/spellData.csv:3: physicalRate 10.01 is outside 0..10"}},
      {spell, 3, 4, "-0.5", {"file/spellData.csv:3: physicalRate -0.5 is outside 0..10"}},
      {spell, 3, 4, "0x10", {"file/spellData.csv:3: physicalRate 0x10 is outside 0..10"}},
      {spell, 3, 6, "1", {}},
      {spell, 3, 6, "2", {"file/spellData.csv:3: allTargets 2 is outside 0..1"}},
      {spell, 3, 6, "-1", {"file/spellData.csv:3: allTargets -1 is outside 0..1"}},
  };

  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ":" + std::to_string(c.line) + " column " + std::to_string(c.column) +
                 " \"" + c.cell + "\"");
    // A fresh copy for each case, so that the one replaced cell is the only difference from the
    // good set.
    auto lines = GoodLines();
    std::vector<std::string> cells = SplitCells(lines[c.file][static_cast<std::size_t>(c.line - 1)], ",");
    // A wrong column in a case stops the test here, before the next line could write past the end
    // of the cells.
    ASSERT_LT(c.column, cells.size());
    cells[c.column] = c.cell;
    std::string changed;
    // The comma goes before each cell but the first, which is known by changed still being empty:
    // cells a, b and c give "a", "a,b" and "a,b,c". This relies on the first cell having text.
    for (const std::string& cell : cells) changed += (changed.empty() ? "" : ",") + cell;
    lines[c.file][static_cast<std::size_t>(c.line - 1)] = changed;
    for (const auto& [path, fileLines] : lines) WriteFile(path, JoinCrLf(fileLines));
    EXPECT_THAT(LoadAndValidate(nullptr), ElementsAreArray(c.messages));
  }
}

// The data set the build converts into build/game/file.
class ShippedDataTest : public ::testing::Test {
 protected:
  // Reads the built data itself, not a temporary copy. The loaders look for their files below the
  // working folder, so the folder is changed before they run. Loading is done anew for each test,
  // as each gets its own fixture object.
  void SetUp() override {
    // Saved before the check that may end SetUp: googletest still runs TearDown after a failed
    // SetUp, and TearDown needs a folder to go back to.
    previousFolder_ = std::filesystem::current_path();
    const std::filesystem::path gameFolder = std::filesystem::path(VELMARIA_BUILD_DIR) / "game";
    // A missing file would only load as an empty table, so without this check an unbuilt data set
    // would show up as a list of messages about missing characters and stages.
    ASSERT_TRUE(std::filesystem::exists(gameFolder / "file" / "charaData.csv"))
        << "the converted data set is missing; build the velmaria_game_data target";
    std::filesystem::current_path(gameFolder);
    LoadCharacterTables(state);
    LoadBattleData(state, sprites, tiers);
  }
  // The working folder belongs to the whole process, so a test that runs later would otherwise
  // look for its relative paths inside the game folder.
  void TearDown() override { std::filesystem::current_path(previousFolder_); }

  GameState state;
  SpriteList sprites;
  EndlessTiers tiers;

 private:
  std::filesystem::path previousFolder_;
};

// The matcher prints the messages when the list is not empty, so a failure names what the check
// found and in which file.
TEST_F(ShippedDataTest, PassesTheStartUpCheck) { EXPECT_THAT(ValidateGameData(state), IsEmpty()); }

// Asks for more than the start-up check does. That one is content with the good set's 5
// characters, 2 enemies and single waves, and even with a wave of 5; the shipped set must have at
// least 8 characters, 12 enemies and 3 waves a stage, with at most 4 enemies in each. So data can
// pass PassesTheStartUpCheck and still fail here.
TEST_F(ShippedDataTest, IsEnoughToPlay) {
  EXPECT_GE(state.characters.size(), 8u);
  EXPECT_GE(state.enemies.size(), 12u);
  // Exactly 8, where the start-up check refuses only fewer.
  EXPECT_EQ(tiers.size(), 8u);

  // Every element keyword and every id with a meaning of its own in battle.
  std::set<std::string> elements;
  for (const auto& spell : state.spellTable) elements.insert(spell->element);
  // Looks in one direction: each keyword needs at least one spell, but a spell with an element
  // outside this list is not reported. In a set, count is 0 or 1, so 1 means present however many
  // spells share the element.
  for (const char* element : {"fire", "ice", "elec", "light", "dark", "heal", "buff", "none"}) {
    EXPECT_EQ(elements.count(element), 1u) << element;
  }
  for (const char* id : {"fight", "gbreak", "warcry", "barrier"})
    EXPECT_NE(FindSpell(state, id), nullptr) << id;

  // Sounds from the fixed effect list, animations that exist, and frame
  // counts that divide the 30 frames an animation lasts.
  const std::set<std::string> sounds = {"punch", "sord", "dark", "light", "fire", "ice", "thunder", "heal"};
  std::set<std::string> effectNames;
  for (const auto& sprite : sprites) {
    effectNames.insert(sprite->name);
    // Passes for 1, 2, 3, 5, 6, 10, 15 and 30. A count of 4 leaves 2, and 51, which the start-up
    // check accepts, leaves 30. A count of 0 must not get here, as a remainder by zero is
    // undefined; the start-up check refuses it.
    EXPECT_EQ(30 % sprite->frameCount, 0) << sprite->name;
  }
  for (const auto& spell : state.spellTable) {
    EXPECT_EQ(sounds.count(spell->soundName), 1u) << spell->id << " sound " << spell->soundName;
    // A spell's effectName has to be the name of a loaded sprite, so renaming an effect means
    // changing each spell that uses it.
    EXPECT_EQ(effectNames.count(spell->effectName), 1u) << spell->id << " effect " << spell->effectName;
  }

  // The battle screen is laid out for one to four enemies a wave.
  for (const auto& stage : state.stageTable) {
    EXPECT_FALSE(stage->name.empty());
    EXPECT_GE(stage->groups.size(), 3u);
    for (const auto& group : stage->groups) {
      EXPECT_GE(group->members.size(), 1u);
      EXPECT_LE(group->members.size(), 4u);
    }
  }
}

}  // namespace
