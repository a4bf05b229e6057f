#include "app/frame_loop.h"

#include <array>
#include <memory>
#include <string>

#include "app/data_problem_message.h"
#include "app/data_problem_screen.h"
#include "app/game_state.h"
#include "app/input_sampling.h"
#include "app/scene_table.h"
#include "audio/se_controller.h"
#include "audio/sound_tables.h"
#include "battle/battle_main.h"
#include "data/data_validation.h"
#include "data/game_data.h"
#include "data/save_data.h"
#include "platform/kit.h"
#include "scenes/dungeon_select.h"
#include "scenes/home_scene.h"
#include "scenes/member.h"
#include "scenes/organiser.h"
#include "scenes/recruitment.h"
#include "scenes/title.h"

#ifndef VELMARIA_ARCHIVE_KEY
#define VELMARIA_ARCHIVE_KEY ""
#endif

namespace {

constexpr int kEndlessRow = 6;

void ConfigureKitBeforeWindow() {
  kit::SetWindowedMode(1);
  kit::SetWindowCaption("Velmaria");
  kit::SetLogOutput(0);
  kit::SetAllowSecondInstance(0);
  kit::SetRunWhileInactive(0);
  // Data may come from a "file.dat" archive beside the file folder; the key
  // is a build setting, never written into the source.
  kit::SetUseArchive(1);
  kit::SetArchiveExtension("dat");
  kit::SetArchiveKey(VELMARIA_ARCHIVE_KEY);
  kit::SetScreenMode(640, 480, 32, 60);
  kit::SetWindowScale(1.0, -1.0);
  kit::SetWindowIcon(103);
}

void ConfigureKitAfterWindow() {
  kit::SetAsyncLoading(0);
  kit::SetDrawTargetBackBuffer(-2);
  kit::SetClearColour(0, 0, 0);
  kit::SetTransparentColour(0, 255, 0);
}

void CreateSharedFonts(GameState& state) {
  auto font = [](int size) {
    return kit::CreateFont(nullptr, size, 0, kit::kFontAntialiased, -1, -1, 0, -1);
  };
  state.font22 = font(22);
  state.font14 = font(14);
  state.font32 = font(32);
  state.font24 = font(24);
  state.font20 = font(20);
}

// The character record of a party slot, or nullptr when the slot names no
// character.
const CharactorData* PartyRecord(const GameState& state, int slot) {
  return FindCharacter(state, state.party[static_cast<std::size_t>(slot)]);
}

// The dungeon selection confirmed a row: the battle takes over within this
// frame, without drawing the selection.
void HandOverToBattle(GameState& state, SceneTable& scenes) {
  const int row = scenes.dungeonSelect->ChosenRow();
  if (row < 0) return;
  state.sceneId = kSceneBattle;
  if (scenes.battle == nullptr) return;
  const int stageIndex = row == kEndlessRow ? CBattleMain::kEndlessStage : row - 1;
  scenes.battle->PrepareSortie(stageIndex, PartyRecord(state, 0), PartyRecord(state, 1),
                               PartyRecord(state, 2), PartyRecord(state, 3));
  scenes.battle->Start();
}

}  // namespace

void RunFrame(GameState& state, SceneTable& scenes) {
  kit::ClearScreen();
  SampleKeyboard(state);
  SampleMouseButtons(state);
  switch (state.sceneId) {
    case kSceneHome:
      if (scenes.home != nullptr) scenes.home->Update();
      break;
    case kSceneDungeonSelect:
      if (scenes.dungeonSelect != nullptr) {
        if (scenes.dungeonSelect->Choose() == 1) {
          HandOverToBattle(state, scenes);
        } else {
          scenes.dungeonSelect->Draw();
        }
      }
      break;
    case kSceneRecruitment:
      if (scenes.recruitment != nullptr) scenes.recruitment->Update();
      break;
    case kSceneBattle:
      if (scenes.battle != nullptr) scenes.battle->Update();
      break;
    case kSceneTitle:
      if (scenes.title != nullptr) scenes.title->Update();
      break;
    default:
      break;  // no scene: the frame stays clear
  }
  kit::PresentFrame();
}

int RunGame(GameState& state, const ScenesReadyHook& scenesReady) {
  // The effect list is class-wide; a tool that runs the game twice in one
  // process must not hear the first run's handles.
  CSe_Controller::Clear();
  ConfigureKitBeforeWindow();
  // A second copy has asked the running one to show its window: its work
  // is done.
  const int started = kit::InitKit();
  if (started == kit::kAnotherCopyRunning) return 0;
  if (started != 0) return -1;
  ConfigureKitAfterWindow();

  LoadCharacterTables(state);
  kit::LoadImageCells("file/graphic/spell.png", 10, 10, 1, 16, 16, state.spellIcons.data(), 0);
  CreateSharedFonts(state);

  auto battle = std::make_unique<CBattleMain>(state);
  battle->LoadBattleResources();

  // Everything the game relies on in its data is checked before anything
  // uses it: a typo in a data file stops the game with a message naming the
  // file and line, not with a crash later on.
  const std::vector<std::string> problems = ValidateGameData(state);
  if (!problems.empty()) {
    // The kit's own reasons (a file.dat under another key, a file too
    // large) come first: most of the table problems merely follow from them.
    std::vector<std::string> refusals;
    for (int i = 0; i < kit::RefusedDataFileCount(); ++i) refusals.emplace_back(kit::RefusedDataFile(i));
    const auto refused = [](std::string_view file) {
      return kit::DataFileRefused(std::string(file).c_str()) != 0;
    };
    ShowDataProblems(ComposeDataProblemMessage(DataProblemList(refusals, problems, refused)), state.font14);
    kit::EndKit();
    return 1;
  }
  battle->PrepareSortie(1, state.characters[0].get(), state.characters[1].get(), state.characters[2].get(),
                        state.characters[3].get());

  CSTM home(state);
  CKENBURO dungeonSelect(state);
  CALPHA recruitment(state);

  SceneTable scenes;
  scenes.battle = battle.get();
  scenes.home = &home;
  scenes.dungeonSelect = &dungeonSelect;
  scenes.recruitment = &recruitment;

  // A new game: 400 gold, no corridor record, the first four characters as
  // the roster and the party (made by the organiser the first time one is
  // made). A save file replaces all of it.
  state.sceneId = kSceneTitle;
  state.money = kStartMoney;
  state.bestStreak = 0;
  { COrganize firstRoster(state); }
  // A save that is there but not loaded is told on the home menu (the load
  // leaves the notice in the state).
  SaveData().Load(state);

  SwitchBgm(state, kBgmMenu);
  // The title's pictures are also the backdrop of the home screens.
  CTitle title(state);
  scenes.title = &title;
  if (scenesReady) scenesReady(scenes);

  while (kit::PumpMessages() == 0) RunFrame(state, scenes);

  kit::EndKit();
  return 0;
}
