// What the shipped tables offer the player: enough companions of every
// rarity, enemies, spells of every element in single and all-target forms,
// and an animation for every spell.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/content/screen_text_fit.h"

namespace {

// ReadTableRows leaves blank cells out, so a blank shifts the later cells of its row one index to
// the left. An unreadable table gives no rows, and a loop over it then checks nothing; the minimum
// counts in the tests catch that.
std::vector<std::vector<std::string>> Rows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  for (auto& row :
       content_test::ReadTableRows(std::string(VELMARIA_SOURCE_DIR) + "/assets/data/" + table, 1)) {
    rows.push_back(std::move(row.cells));
  }
  return rows;
}

TEST(ShippedTablesTest, CompanionsOfEveryRarityCommonOnesTheMost) {
  std::map<int, int> byRarity;
  const auto rows = Rows("charaData.csv");
  for (const auto& row : rows) {
    ASSERT_GT(row.size(), 13u);
    ++byRarity[std::stoi(row[13])];
  }
  EXPECT_GE(rows.size(), 24u);
  // Indexing the map gives 0 for a rarity no row has, so a gap fails here as 0 >= 1.
  for (int rarity = 1; rarity <= 5; ++rarity) EXPECT_GE(byRarity[rarity], 1) << rarity;
  // Rarity 1 must outnumber each other rarity singly, not their sum: 8 against 7, 7, 5 and 3
  // passes, 8 against 8 fails.
  for (int rarity = 2; rarity <= 5; ++rarity) EXPECT_GT(byRarity[1], byRarity[rarity]) << rarity;
  EXPECT_GE(byRarity[5], 3);
}

TEST(ShippedTablesTest, SpellsCoverEveryElementAndForm) {
  const auto spells = Rows("spellData.csv");
  EXPECT_GE(spells.size(), 30u);
  std::set<std::pair<std::string, bool>> forms;  // element, all targets
  std::set<std::string> ids;
  for (const auto& row : spells) {
    ASSERT_GE(row.size(), 10u);
    // Any non-zero cell 6 means all targets, so a fire row with "1" there adds {fire, true};
    // further spells of the same form add nothing.
    forms.insert({row[3], std::stoi(row[6]) != 0});
    ids.insert(row[1]);
  }
  for (const char* element : {"fire", "ice", "elec", "light", "dark", "none", "heal"}) {
    EXPECT_TRUE(forms.count({element, false})) << element << " on one target";
    EXPECT_TRUE(forms.count({element, true})) << element << " on all";
  }
  // The buffs and the guard break are the spells with effects of their own.
  for (const char* id : {"fight", "warcry", "barrier", "gbreak"}) EXPECT_TRUE(ids.count(id)) << id;
}

TEST(ShippedTablesTest, EveryNamedSpellExistsAndEverySpellHasAnAnimation) {
  std::set<std::string> ids;
  std::set<std::string> animated;
  for (const auto& row : Rows("effect.csv")) {
    ASSERT_GE(row.size(), 3u);
    // Spells refer to an effect by its cell 0; one whose picture is "none" does not count as an
    // animation.
    if (row[1] != "none") animated.insert(row[0]);
  }
  EXPECT_GE(animated.size(), 12u);
  for (const auto& row : Rows("spellData.csv")) {
    // The ids must be complete before the companion and enemy loops look them up.
    ids.insert(row[1]);
    EXPECT_TRUE(animated.count(row[7])) << row[1] << " shows " << row[7];
  }
  for (const auto& row : Rows("charaData.csv")) {
    // A companion with only 14 cells names no spell and passes, while an enemy must name at least
    // one.
    for (std::size_t cell = 14; cell < row.size(); ++cell) EXPECT_TRUE(ids.count(row[cell])) << row[1];
  }
  const auto enemies = Rows("enemyData.csv");
  EXPECT_GE(enemies.size(), 24u);
  for (const auto& row : enemies) {
    ASSERT_GT(row.size(), 12u) << row[1] << " needs a spell";
    for (std::size_t cell = 12; cell < row.size(); ++cell) EXPECT_TRUE(ids.count(row[cell])) << row[1];
  }
}

}  // namespace
