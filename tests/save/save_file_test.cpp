// The save file: its bytes, loading into the game state (including files a
// player edited by hand), and writing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "data/save_data.h"
#include "platform/kit_testing.h"
#include "scenes/member.h"
#include "scenes/organiser.h"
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

const std::string kRejected = std::string(kSaveFileName) + kRefusedSaveSuffix;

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
    // Kept aside whole, so that no save replaces it.
    EXPECT_FALSE(std::filesystem::exists(kSaveFileName));
    EXPECT_EQ(ReadFile(kRejected), bytes);
    std::filesystem::remove(kRejected);
  }
}

TEST_F(SaveFileTest, MissingFileOrFolderInItsPlaceChangesNothing) {
  EXPECT_FALSE(SaveData().Load(State()));
  std::filesystem::create_directory(kSaveFileName);
  EXPECT_FALSE(SaveData().Load(State()));
  EXPECT_EQ(State().money, kStartMoney);
  EXPECT_EQ(Roster().charaIndices, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SaveFileTest, EachLineHoldsOneWholeNumberOrTheFileIsRefused) {
  struct Case {
    const char* line;  // as the gold, and as the last roster line
    bool accepted;
    int value;
  };
  const std::vector<Case> cases = {
      {"0", true, 0},
      {"-7", true, -7},
      {"  +5", true, 5},
      {" 6 ", true, 6},
      {"7\r", true, 7},
      {"\t000004", true, 4},
      // An empty line reads as 0, as the C conversion reads it.
      {"", true, 0},
      {"\r", true, 0},
      {" ", true, 0},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1 2", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"0x10", false, 0},
      {"1.5", false, 0},
      {"\xEF\xBC\x91", false, 0},  // a full-width digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
    const std::string line(c.line);
    const SaveFileReading asGold = ReadSaveFile(line + "\n3\n0\n1\n2\n3\n0\n1\n2\n3\n", 8);
    ASSERT_EQ(asGold.contents.has_value(), c.accepted) << asGold.refusal;
    if (c.accepted) {
      EXPECT_EQ(asGold.contents->money, c.value);
    } else {
      EXPECT_THAT(asGold.refusal, ::testing::StartsWith("line 1: "));
    }
    // A roster line must also name a character: of the accepted, only 0 to 7 do.
    const SaveFileReading asRoster = ReadSaveFile("10\n3\n0\n1\n2\n3\n0\n1\n2\n" + line + "\n", 8);
    const bool names = c.accepted && c.value >= 0 && c.value < 8;
    ASSERT_EQ(asRoster.contents.has_value(), names) << asRoster.refusal;
    if (names) {
      EXPECT_EQ(asRoster.contents->memberCharacters.back(), c.value);
    } else {
      EXPECT_THAT(asRoster.refusal, ::testing::StartsWith("line 10: "));
    }
  }
  // A zero byte is no blank.
  EXPECT_FALSE(ReadSaveFile(std::string("1\n3\n0\n1\n2\n3\n0\0\n", 15), 8).contents);
}

TEST_F(SaveFileTest, RefusedFileLeavesTheNewGameAndIsKeptWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"cut short", "1520\n3\n0\n2\n",
       "cut short: 4 of the 6 lines of gold, best streak and the four party positions"},
      {"text for the gold", "many\n3\n0\n1\n2\n3\n0\n1\n2\n3\n", "line 1: \"many\" is not a whole number"},
      {"text for a roster line", "10\n3\n0\n1\n2\n3\nx\n1\n2\n3\n", "line 7: \"x\" is not a whole number"},
      {"character past the table", "10\n0\n0\n1\n3\n4\n8\n6\n-1\n7\n5\n",
       "line 7: character 8 is not in the character table (8 characters)"},
      {"negative character", "10\n0\n0\n1\n2\n3\n6\n7\n5\n-1\n",
       "line 10: character -1 is not in the character table (8 characters)"},
      {"bytes that are no text", std::string("\x00\xff\x83\x41\n", 5),
       "cut short: 1 of the 6 lines of gold, best streak and the four party positions"},
      {"a long line shown cut short", std::string(50, '9') + "x\n3\n0\n1\n2\n3\n",
       "line 1: \"9999999999999999999999999999999999999999...\" is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State().money = kStartMoney;
    State().bestStreak = 0;
    SetUpFirstRoster(State());
    WriteFile(kSaveFileName, c.bytes);
    SaveData load;
    EXPECT_FALSE(load.Load(State()));
    EXPECT_EQ(load.refusal, c.refusal);
    EXPECT_EQ(load.keptAs, kRejected);
    EXPECT_EQ(State().money, kStartMoney);
    EXPECT_EQ(State().bestStreak, 0);
    EXPECT_EQ(Roster().charaIndices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Roster().inParty, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Party(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(kSaveFileName));
    EXPECT_EQ(ReadFile(kRejected), c.bytes);
    std::filesystem::remove(kRejected);
  }
}

TEST_F(SaveFileTest, RefusedFilesAreNumberedAndNoneIsReplaced) {
  WriteFile(kRejected, "kept before");
  const std::vector<std::string> files = {"first\n", "second\n", "third\n"};
  const std::vector<std::string> names = {kRejected + ".1", kRejected + ".2", kRejected + ".3"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    WriteFile(kSaveFileName, files[i]);
    SaveData load;
    EXPECT_FALSE(load.Load(State()));
    EXPECT_EQ(load.keptAs, names[i]);
  }
  EXPECT_EQ(ReadFile(kRejected), "kept before");
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFile(names[i]), files[i]);

  // The next save starts a new file and leaves every kept one alone.
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
  EXPECT_EQ(ReadFile(kRejected), "kept before");
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadFile(names[i]), files[i]);
}

TEST_F(SaveFileTest, SavingOverAFileEditedIntoOneTheGameRefusesKeepsItFirst) {
  ASSERT_TRUE(SaveData().Write(State()));
  // Edited by hand while the game runs.
  const std::string edited = "400\n0\n0\n1\n2\n3\n0\n1\n2\n99\n";
  WriteFile(kSaveFileName, edited);
  State().money = 5;
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kRejected), edited);
  EXPECT_EQ(ReadFile(kSaveFileName), "5\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
  // A file the game accepts is simply replaced.
  State().money = 6;
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "6\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
  EXPECT_FALSE(std::filesystem::exists(kRejected + ".1"));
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

TEST_F(SaveFileTest, SaveThatCannotMakeItsTemporaryFileKeepsTheEarlierFile) {
  ASSERT_TRUE(SaveData().Write(State()));
  // A folder where the new file is written first (root cannot write there either).
  std::filesystem::create_directory("save.dat.tmp");
  State().money = 9;
  EXPECT_FALSE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
  EXPECT_TRUE(std::filesystem::is_directory("save.dat.tmp"));
}

TEST_F(SaveFileTest, RefusedFileThatCannotBeSetAsideIsNeverSavedOver) {
  WriteFile(kSaveFileName, "text\n");
  // Every name it could be kept under is taken.
  WriteFile(kRejected, "");
  for (int i = 1; i <= 999; ++i) WriteFile(kRejected + "." + std::to_string(i), "");
  SaveData load;
  EXPECT_FALSE(load.Load(State()));
  EXPECT_FALSE(load.refusal.empty());
  EXPECT_EQ(load.keptAs, "");
  EXPECT_FALSE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kSaveFileName), "text\n");
  // Once a name is free again, the file is kept and the save goes ahead.
  std::filesystem::remove(kRejected + ".500");
  ASSERT_TRUE(SaveData().Write(State()));
  EXPECT_EQ(ReadFile(kRejected + ".500"), "text\n");
  EXPECT_EQ(ReadFile(kSaveFileName), "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
}

using kit::testing::FileCallFault;

TEST_F(SaveFileTest, SaveThatCannotBeReadIsNeverTakenForNoSave) {
  // A file that is there but cannot be read (a root-owned file left by a run
  // under sudo, a failing disk) is no missing file: the game starts anew,
  // says so, and no save ever replaces the player's file.
  struct Case {
    const char* name;
    std::vector<FileCallFault> faults;  // made to fail, in the order they happen
    bool movable;
    const char* firstLine;
    const char* secondLine;
  };
  const std::vector<Case> cases = {
      {"no right to read it",
       {{"open", "save.dat", EACCES}},
       true,
       "セーブデータを読めませんでした（権限がありません）",
       "save.dat.rejected に残しました"},
      {"the disk fails while it is read",
       {{"read", "save.dat", EIO}},
       true,
       "セーブデータを読めませんでした（読み込みエラー）",
       "save.dat.rejected に残しました"},
      {"no right to read it nor to move it",
       {{"open", "save.dat", EACCES}, {"rename-noreplace", "save.dat", EACCES}},
       false,
       "セーブデータを読めませんでした（権限がありません）",
       "移せないため、save.dat には上書きしません"},
  };
  const std::string saved = "1520\n3\n0\n2\n4\n5\n0\n1\n2\n3\n7\n5\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFirstRoster(State());
    State().money = kStartMoney;
    WriteFile(kSaveFileName, saved);
    for (const FileCallFault& fault : c.faults) kit::testing::FailFileCall(fault);
    SaveData load;
    EXPECT_FALSE(load.Load(State()));
    EXPECT_EQ(State().money, kStartMoney);
    EXPECT_EQ(Roster().charaIndices, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_THAT(load.refusal, ::testing::StartsWith("cannot be read: "));
    EXPECT_EQ(State().homeNotice[0], c.firstLine);
    EXPECT_EQ(State().homeNotice[1], c.secondLine);

    State().money = 9;
    SaveData save;
    if (c.movable) {
      EXPECT_EQ(load.keptAs, kRejected);
      EXPECT_FALSE(std::filesystem::exists(kSaveFileName));
      EXPECT_EQ(ReadFile(kRejected), saved);
      ASSERT_TRUE(save.Write(State()));
      EXPECT_EQ(ReadFile(kSaveFileName), "9\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
    } else {
      EXPECT_EQ(load.keptAs, "");
      EXPECT_EQ(ReadFile(kSaveFileName), saved);
      // Still not movable at the save: the save is refused and says why.
      kit::testing::FailFileCall({"rename-noreplace", "save.dat", EACCES});
      EXPECT_FALSE(save.Write(State()));
      EXPECT_EQ(save.notice[0], "セーブできませんでした");
      EXPECT_EQ(save.notice[1], "読めなかった save.dat に上書きしないためです");
      EXPECT_EQ(ReadFile(kSaveFileName), saved);
      // Readable and movable now: the file the game never loaded is kept,
      // not replaced, even though the game would accept it.
      ASSERT_TRUE(SaveData().Write(State()));
      EXPECT_EQ(ReadFile(kRejected), saved);
      EXPECT_EQ(ReadFile(kSaveFileName), "9\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
    }
    EXPECT_EQ(ReadFile(kRejected), saved);
    // The game's own file from now on is simply replaced.
    State().money = 10;
    ASSERT_TRUE(SaveData().Write(State()));
    EXPECT_EQ(ReadFile(kSaveFileName), "10\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
    EXPECT_FALSE(std::filesystem::exists(kRejected + ".1"));
    std::filesystem::remove(kRejected);
    std::filesystem::remove(kSaveFileName);
    State().homeNotice = {};
  }
}

TEST_F(SaveFileTest, RefusedSaveIsNamedOnTheHomeNotice) {
  WriteFile(kSaveFileName, "many\n");
  EXPECT_FALSE(SaveData().Load(State()));
  EXPECT_EQ(State().homeNotice[0], "セーブデータを読めませんでした（壊れています）");
  EXPECT_EQ(State().homeNotice[1], "save.dat.rejected に残しました");
  // A missing file is a new game and nothing to tell.
  State().homeNotice = {};
  EXPECT_FALSE(SaveData().Load(State()));
  EXPECT_EQ(State().homeNotice[0], "");
}

TEST_F(SaveFileTest, SaveIsWrittenFlushedRenamedAndItsFolderFlushedInThatOrder) {
  ASSERT_TRUE(SaveData().Write(State()));
  kit::testing::RecordFileCalls(true);
  State().money = 5;
  ASSERT_TRUE(SaveData().Write(State()));
  std::vector<std::string> calls = kit::testing::TakeFileCalls();
  kit::testing::RecordFileCalls(false);
  // The earlier file is read first (to keep one the game would refuse).
  const auto start = std::find(calls.begin(), calls.end(), "open save.dat.tmp");
  ASSERT_NE(start, calls.end());
  EXPECT_EQ(std::vector<std::string>(start, calls.end()),
            (std::vector<std::string>{"open save.dat.tmp", "write save.dat.tmp", "fsync save.dat.tmp",
                                      "close save.dat.tmp", "rename save.dat.tmp save.dat", "open .",
                                      "fsync .", "close ."}));
  EXPECT_EQ(ReadFile(kSaveFileName), "5\n0\n0\n1\n2\n3\n0\n1\n2\n3\n");
}

TEST_F(SaveFileTest, EachFailingStepOfASaveSaysWhatHappened) {
  struct Case {
    FileCallFault fault;
    bool saved;  // the new file took the name
    const char* firstLine;
    const char* secondLine;
  };
  const std::vector<Case> cases = {
      {{"open", "save.dat.tmp", EACCES}, false, "セーブできませんでした", "書き込む権限がありません"},
      {{"write", "save.dat.tmp", ENOSPC}, false, "セーブできませんでした", "ディスクに空きがありません"},
      {{"fsync", "save.dat.tmp", EIO}, false, "セーブできませんでした", "書き込みに失敗しました"},
      {{"close", "save.dat.tmp", EDQUOT}, false, "セーブできませんでした", "ディスクに空きがありません"},
      {{"rename", "save.dat.tmp", EROFS}, false, "セーブできませんでした", "書き込む権限がありません"},
      // The file is in place; only its folder could not be flushed.
      {{"fsync", ".", EIO}, true, "セーブしました", "ディスクへの書き込みを確認できませんでした"},
  };
  const std::string earlier = "400\n0\n0\n1\n2\n3\n0\n1\n2\n3\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.call + " " + c.fault.path);
    WriteFile(kSaveFileName, earlier);
    State().money = 5;
    kit::testing::FailFileCall(c.fault);
    SaveData save;
    EXPECT_EQ(save.Write(State()), c.saved);
    EXPECT_EQ(save.notice[0], c.firstLine);
    EXPECT_EQ(save.notice[1], c.secondLine);
    EXPECT_EQ(ReadFile(kSaveFileName), c.saved ? "5\n0\n0\n1\n2\n3\n0\n1\n2\n3\n" : earlier);
    EXPECT_FALSE(std::filesystem::exists("save.dat.tmp"));
    kit::testing::ClearFileCallFaults();
  }
}

TEST_F(SaveFileTest, RefusedFileMovedButNotFlushedIsReportedAsMoved) {
  WriteFile(kSaveFileName, "text\n");
  kit::testing::FailFileCall({"fsync", ".", EIO});
  SaveData load;
  EXPECT_FALSE(load.Load(State()));
  // Moved all the same: its new name is given, and saving goes ahead.
  EXPECT_EQ(load.keptAs, kRejected);
  EXPECT_FALSE(State().keepUnloadedSave);
  EXPECT_EQ(State().homeNotice[1], "save.dat.rejected に残しました");
  EXPECT_EQ(ReadFile(kRejected), "text\n");
  ASSERT_TRUE(SaveData().Write(State()));
}

TEST_F(SaveFileTest, PartyLoadedShortOfFourStaysPlayableInTheOrganiser) {
  // Files the game accepts although their party positions do not give four
  // roster entries: the slots not matched keep the new game's characters.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> party;
  };
  const std::vector<Case> cases = {
      {"no roster lines", "50\n2\n0\n1\n2\n3\n", {0, 1, 2, 3}},
      {"positions not ascending", "10\n0\n2\n1\n3\n4\n4\n5\n6\n7\n0\n1\n", {6, 1, 2, 3}},
      {"a position repeated", "10\n0\n1\n1\n2\n3\n4\n5\n6\n7\n", {5, 1, 2, 3}},
      {"positions past the roster", "10\n0\n-1\n7\n8\n9\n4\n5\n", {0, 1, 2, 3}},
  };
  LoadPictures();
  LoadSounds();
  // The organiser waits for a key after saying that roster and party disagree.
  kit::testing::SetInputScript(
      [](std::uint64_t, int, kit::testing::InputState& input) { input.keys[0x39] = 1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFirstRoster(State());
    ASSERT_TRUE(LoadFile(c.bytes));
    EXPECT_EQ(Party(), c.party);
    COrganize organiser(State());
    // Every command on every cell, including the empty ones past the roster.
    for (int key : {kKeyZ, kKeyLeftShift, kKeyZ, kKeyRight, kKeyZ, kKeyC, kKeyX, kKeyDown, kKeyZ, kKey2,
                    kKeyLeftShift, kKeyLeftShift, kKeyZ, kKey1, kKeyRight, kKeyZ}) {
      HoldKeys({});
      Frame(organiser);
      HoldKeys({key});
      Frame(organiser);
      if (organiser.zoom != -1) {
        HoldKeys({});
        Frame(organiser);
        HoldKeys({kKeyC});
        Frame(organiser);
      }
    }
    // Whatever happened, every slot names a character or is empty, and every
    // roster entry names a character.
    for (int slot : State().party) EXPECT_TRUE(slot == -1 || IsCharacterIndex(State(), slot)) << slot;
    for (const CMember& member : State().roster) EXPECT_TRUE(IsCharacterIndex(State(), member.charaIndex));
    kit::testing::HeadlessInput().keys.fill(0);
  }
  kit::testing::SetInputScript(nullptr);
}

}  // namespace
