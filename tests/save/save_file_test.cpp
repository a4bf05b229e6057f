// The save file: its bytes, loading into the game state (including files a
// player edited by hand), and writing.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "data/save_data.h"
#include "scenes/member.h"
#include "tests/home/home_fixture.h"

namespace {

using home_test::HomeTest;

// The roster as (character index, in party) pairs, and the party slots.
struct RosterView {
  std::vector<int> charaIndices;
  std::vector<bool> inParty;
  std::vector<int> rarities;
};

class SaveFileTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // Eight characters, rarity 1 + index % 3.
    AddCharacters({1, 2, 3, 1, 2, 3, 1, 2});
    SetUpFirstRoster(State());
  }

  RosterView Roster() {
    RosterView view;
    for (const CMember& member : State().roster) {
      view.charaIndices.push_back(member.charaIndex);
      view.inParty.push_back(member.inParty);
      view.rarities.push_back(member.rarity);
    }
    return view;
  }
  std::vector<int> Party() { return {State().party.begin(), State().party.end()}; }

  bool LoadFile(const std::string& bytes) {
    WriteFile(kSaveFileName, bytes);
    return SaveData().Load(State());
  }
};

constexpr const char* kExampleFile = "1520\n3\n0\n2\n4\n5\n0\n1\n2\n3\n7\n5\n";

TEST_F(SaveFileTest, ExampleFileLoadsItsGoldStreakRosterAndParty) {
  ASSERT_TRUE(LoadFile(kExampleFile));
  EXPECT_EQ(State().money, 1520);
  EXPECT_EQ(State().bestStreak, 3);
  const RosterView roster = Roster();
  EXPECT_EQ(roster.charaIndices, (std::vector<int>{0, 1, 2, 3, 7, 5}));
  EXPECT_EQ(roster.inParty, (std::vector<bool>{true, false, true, false, true, true}));
  EXPECT_EQ(roster.rarities, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(Party(), (std::vector<int>{0, 2, 7, 5}));
}

TEST_F(SaveFileTest, ExampleStateIsWrittenAsTheExampleFile) {
  State().money = 1520;
  State().bestStreak = 3;
  State().roster.clear();
  const int indices[] = {0, 1, 2, 3, 7, 5};
  const bool inParty[] = {true, false, true, false, true, true};
  for (int i = 0; i < 6; ++i) State().roster.push_back(MakeMember(State(), indices[i], inParty[i]));
  // The slot order is not stored: the file holds roster positions.
  State().party = {5, 7, 2, 0};
  SaveData save;
  ASSERT_TRUE(save.Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), kExampleFile);
  EXPECT_EQ(save.partyPositions, (std::array<int, 4>{0, 2, 4, 5}));
  EXPECT_EQ(save.memberCharacters, (std::vector<int>{0, 1, 2, 3, 7, 5}));
  EXPECT_FALSE(std::filesystem::exists("save.dat.tmp"));
}

TEST_F(SaveFileTest, SaveLoadSaveGivesTheSameBytes) {
  State().money = 987654;
  State().bestStreak = 41;
  State().roster.clear();
  const int indices[] = {6, 0, 3, 3, 1, 7, 2};
  const bool inParty[] = {false, true, true, false, true, false, true};
  for (int i = 0; i < 7; ++i) State().roster.push_back(MakeMember(State(), indices[i], inParty[i]));
  State().party = {3, 1, 0, 2};
  ASSERT_TRUE(SaveData().Write(State()));
  const std::string first = ReadFile(kSaveFileName);

  // A fresh run: new-game values, then the file.
  State().money = kStartMoney;
  State().bestStreak = 0;
  SetUpFirstRoster(State());
  ASSERT_TRUE(SaveData().Load(State()));
  EXPECT_EQ(State().money, 987654);
  EXPECT_EQ(State().bestStreak, 41);
  EXPECT_EQ(Roster().charaIndices, (std::vector<int>{6, 0, 3, 3, 1, 7, 2}));
  // The party comes back in roster order.
  EXPECT_EQ(Party(), (std::vector<int>{0, 3, 1, 2}));

  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), first);
  // Saving twice in a row writes the same file again.
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), first);
}

TEST_F(SaveFileTest, LineEndsAndLastLineLoadAlike) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"CR LF", "1520\r\n3\r\n0\r\n2\r\n4\r\n5\r\n0\r\n1\r\n2\r\n3\r\n7\r\n5\r\n"},
      {"last line without LF", "1520\n3\n0\n2\n4\n5\n0\n1\n2\n3\n7\n5"},
      {"blanks around the numbers", " 1520 \n\t3\n0\n2\n+4\n5\n0\n1\n2\n3\n 7\n5\n"},
  };
  ASSERT_TRUE(LoadFile(kExampleFile));
  const RosterView expected = Roster();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().money = 0;
    SetUpFirstRoster(State());
    ASSERT_TRUE(LoadFile(c.bytes));
    EXPECT_EQ(State().money, 1520);
    EXPECT_EQ(State().bestStreak, 3);
    EXPECT_EQ(Roster().charaIndices, expected.charaIndices);
    EXPECT_EQ(Roster().inParty, expected.inParty);
    EXPECT_EQ(Party(), (std::vector<int>{0, 2, 7, 5}));
  }
}

TEST_F(SaveFileTest, HeaderWithoutRosterLinesEmptiesTheRosterAndKeepsTheParty) {
  State().party = {3, 2, 1, 0};
  ASSERT_TRUE(LoadFile("50\n2\n0\n1\n2\n3\n"));
  EXPECT_EQ(State().money, 50);
  EXPECT_EQ(State().bestStreak, 2);
  EXPECT_TRUE(State().roster.empty());
  EXPECT_EQ(Party(), (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(SaveFileTest, PartyPositionsMatchInRosterOrderOnly) {
  struct Case {
    const char* name;
    std::string positions;  // lines 3 to 6
    std::vector<bool> inParty;
    std::vector<int> party;
  };
  // Roster: characters 4, 5, 6, 7, 0, 1; the party before the load is 0, 1, 2, 3.
  const std::vector<Case> cases = {
      {"ascending", "0\n1\n4\n5\n", {true, true, false, false, true, true}, {4, 5, 0, 1}},
      {"behind an earlier one stops the matching",
       "2\n1\n3\n4\n",
       {false, false, true, false, false, false},
       {6, 1, 2, 3}},
      {"repeated position", "0\n0\n1\n2\n", {true, false, false, false, false, false}, {4, 1, 2, 3}},
      {"past the roster", "1\n9\n-1\n2\n", {false, true, false, false, false, false}, {5, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFirstRoster(State());
    ASSERT_TRUE(LoadFile("10\n0\n" + c.positions + "4\n5\n6\n7\n0\n1\n"));
    EXPECT_EQ(Roster().charaIndices, (std::vector<int>{4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(Roster().inParty, c.inParty);
    EXPECT_EQ(Party(), c.party);
  }
}

TEST_F(SaveFileTest, FilesCutShortInsideTheHeaderChangeNothing) {
  const std::vector<std::string> files = {"", "\n", "1520\n", "1520\n3\n0\n2\n4\n", "1520\n3\n0\n2\n4"};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    State().money = kStartMoney;
    State().bestStreak = 0;
    SetUpFirstRoster(State());
    EXPECT_FALSE(LoadFile(bytes));
    EXPECT_EQ(State().money, kStartMoney);
    EXPECT_EQ(State().bestStreak, 0);
    EXPECT_EQ(Roster().charaIndices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Party(), (std::vector<int>{0, 1, 2, 3}));
  }
}

TEST_F(SaveFileTest, MissingFileOrFolderInItsPlaceChangesNothing) {
  EXPECT_FALSE(SaveData().Load(State()));
  std::filesystem::create_directory(kSaveFileName);
  EXPECT_FALSE(SaveData().Load(State()));
  EXPECT_EQ(State().money, kStartMoney);
  EXPECT_EQ(Roster().charaIndices, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SaveFileTest, TextThatIsNotANumberReadsLikeTheCConversion) {
  struct Case {
    const char* line;
    int value;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"-7", -7},
      {"  +15", 15},
      {"1 2", 1},
      {"-", 0},
      {"\r", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"000042", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
    EXPECT_EQ(ReadSaveInteger(c.line), c.value);
  }
  // In a file: gold "many" is 0, and a roster line "x" names character 0.
  ASSERT_TRUE(LoadFile("many\n3\n0\n1\n2\n3\nx\n1\n2\n3\n"));
  EXPECT_EQ(State().money, 0);
  EXPECT_EQ(Roster().charaIndices, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Party(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SaveFileTest, CharactersTheTableDoesNotHoldAreDropped) {
  // Eight characters: 8, -1 and a huge index name none of them.
  State().party = {1, 2, 3, 0};
  ASSERT_TRUE(LoadFile("10\n0\n0\n1\n3\n4\n8\n6\n-1\n7\n99999999999\n5\n"));
  // Positions 0 (character 8) and 4 (the huge index) were party members:
  // their slots keep what they held, the others are matched in order.
  EXPECT_EQ(Roster().charaIndices, (std::vector<int>{6, 7, 5}));
  EXPECT_EQ(Roster().inParty, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Party(), (std::vector<int>{1, 6, 7, 0}));
  for (int slot : State().party) {
    EXPECT_TRUE(IsCharacterIndex(State(), slot));
  }
}

TEST_F(SaveFileTest, WritingWithFewerThanFourMembersStoresNoPosition) {
  // A roster emptied by a file without roster lines still keeps its four slots.
  State().roster.clear();
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n-1\n-1\n-1\n-1\n");
  State().party = {3, 3, 3, 3};
  ASSERT_TRUE(SaveData().Load(State()));
  EXPECT_TRUE(State().roster.empty());
  EXPECT_EQ(Party(), (std::vector<int>{3, 3, 3, 3}));

  // More flagged entries than slots: only the first four are stored.
  SetUpFirstRoster(State());
  State().roster.push_back(MakeMember(State(), 5, true));
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n5\n");
}

TEST_F(SaveFileTest, WriteReplacesALongerEarlierFile) {
  WriteFile(kSaveFileName, std::string(500, '9') + "\n");
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
}

TEST_F(SaveFileTest, FileThatCannotBeWrittenIsLeftAloneAndReported) {
  // A folder where the file should be: nothing can replace it.
  std::filesystem::create_directory(kSaveFileName);
  WriteFile(std::string(kSaveFileName) + "/keep", "x");
  EXPECT_FALSE(SaveData().Write(State()));
  EXPECT_TRUE(std::filesystem::is_directory(kSaveFileName));
  EXPECT_TRUE(std::filesystem::exists(std::string(kSaveFileName) + "/keep"));
  EXPECT_FALSE(std::filesystem::exists("save.dat.tmp"));
}

}  // namespace
