// Start-up through RunGame with the built game data: a save file's roster,
// party, gold and streak replace the new game's (and survive the first-time
// roster), and the menu music plays from the first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "audio/sound_tables.h"
#include "data/save_data.h"
#include "platform/audio/audio_testing.h"
#include "platform/kit.h"
#include "platform/kit_testing.h"

namespace {

// Starts the game through RunGame on the built data and checks the state it leaves behind. Each
// test works in its own temporary folder with a link to the data, so a save file is there if the
// test wrote one. StartOneFrame runs a single frame and finds out through the frame hook which
// music was playing. A test must write its save before that call. If the data is not built, the
// tests are skipped.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = std::filesystem::current_path();
    const std::filesystem::path gameData = std::filesystem::path(VELMARIA_BUILD_DIR) / "game" / "file";
    if (!std::filesystem::exists(gameData / "charaData.csv")) {
      GTEST_SKIP() << "the game data is not built (target velmaria_game_data)";
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "velmaria-start-up-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The data is linked, not copied. Removing the temporary folder later deletes the link and
    // leaves the built files alone.
    std::filesystem::create_directory_symlink(gameData, folder_ / "file");
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    kit::testing::SetFrameHook(nullptr);
    kit::testing::SetFrameLimit(0);
    kit::testing::ResetKit();
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    // The path is still empty when SetUp skipped the test, and then there is nothing to remove.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // Runs the real start-up and one frame; notes which music track plays
  // in that frame (-1: none of the three).
  void StartOneFrame() {
    kit::testing::ResetKit();
    kit::testing::UseHeadless(true);
    kit::testing::SetFrameLimit(1);
    kit::testing::SetFrameHook([this](std::uint64_t) {
      for (int slot = 0; slot < 3; ++slot) {
        // Finds the playing track by stopping each one in turn: if the number of playing sounds
        // falls, that slot was playing. This silences the music, which does no harm because the
        // run ends after this frame.
        const int before = kit::testing::PlayingSoundInstances();
        kit::StopSound(state_.bgmHandles[static_cast<std::size_t>(slot)]);
        if (kit::testing::PlayingSoundInstances() < before) musicPlaying_ = slot;
      }
    });
    ASSERT_EQ(RunGame(state_), 0);
  }

  GameState state_;
  int musicPlaying_ = -1;

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};

struct RosterEntry {
  int charaIndex;
  bool inParty;
  bool operator==(const RosterEntry&) const = default;
};

// Reduces the roster to the two fields that these tests compare, in roster order.
std::vector<RosterEntry> Entries(const std::vector<CMember>& roster) {
  std::vector<RosterEntry> entries;
  for (const CMember& member : roster) entries.push_back({member.charaIndex, member.inParty});
  return entries;
}

TEST_F(StartUpTest, ASavedGameReplacesTheNewGameAndTheMenuMusicPlays) {
  // Six companions, the party taken from the middle of the roster.
  SaveFileContents saved;
  // The gold and streak differ from a new game's 400 and 0, so a save that was ignored would be
  // noticed.
  saved.money = 1234;
  saved.bestStreak = 9;
  saved.memberCharacters = {5, 1, 0, 4, 2, 3};
  // These are positions in memberCharacters, not character numbers. Positions 1, 3, 4 and 5 hold
  // characters 1, 4, 2 and 3, which is the party expected below.
  saved.partyPositions = {1, 3, 4, 5};
  {
    // The inner block closes the stream, so the whole save is on disk before the game starts and
    // reads it.
    std::ofstream out(kSaveFileName, std::ios::binary);
    out << FormatSaveFile(saved);
  }
  StartOneFrame();
  EXPECT_EQ(state_.money, 1234);
  EXPECT_EQ(state_.bestStreak, 9);
  EXPECT_EQ(Entries(state_.roster),
            (std::vector<RosterEntry>{{5, false}, {1, true}, {0, false}, {4, true}, {2, true}, {3, true}}));
  EXPECT_EQ(state_.party, (std::array<int, kPartySize>{1, 4, 2, 3}));
  EXPECT_EQ(state_.sceneId, kSceneTitle);
  EXPECT_EQ(musicPlaying_, kBgmMenu);
}

TEST_F(StartUpTest, WithoutASaveANewGameStarts) {
  StartOneFrame();
  // With no save in the fresh folder, the new game's values stand: 400 gold, no streak, and the
  // first four characters, all of them in the party.
  EXPECT_EQ(state_.money, 400);
  EXPECT_EQ(state_.bestStreak, 0);
  EXPECT_EQ(Entries(state_.roster), (std::vector<RosterEntry>{{0, true}, {1, true}, {2, true}, {3, true}}));
  EXPECT_EQ(state_.party, (std::array<int, kPartySize>{0, 1, 2, 3}));
  EXPECT_EQ(musicPlaying_, kBgmMenu);
}

}  // namespace
