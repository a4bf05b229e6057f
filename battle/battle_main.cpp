/*
 * Gets the battle scene ready in three steps that build on each other. LoadBattleResources runs
 * once and fills windows, images, tables and fonts; PrepareSortie then makes the party and the
 * wave list; Start resets the counters and hands over to the wave set-up phase, which adds the
 * enemies. PrepareSortie reads the panel boxes and the stage table, so loading must come first,
 * and Start takes the first member's name from the party it built.
 */
#include "battle/battle_main.h"

#include "app/game_state.h"
#include "audio/sound_tables.h"
#include "battle/number_effect.h"
#include "data/game_data.h"
#include "platform/kit.h"

namespace {

// Every battle window shares one style: dark blue at opacity 100 with a
// white one-pixel border.
void PrepareBattleWindow(CMessageWindow& window, int x, int y, int width, int height) {
  window.Initialise("", 0, 0);
  window.textBox.x = x;
  window.textBox.y = y;
  window.textBox.width = width;
  window.textBox.height = height;
  window.textBox.fillColour = kit::MakeColour(0, 0, 100);
  window.textBox.fillAlpha = 100;
  window.textBox.borderColour = kit::MakeColour(255, 255, 255);
  window.textBox.borderWidth = 1;
}

}  // namespace

CBattleMain::CBattleMain(GameState& state) : state_(state) {}
// Defined here, where CNumberEffect is a complete type: the header only declares it, and
// destroying the unique_ptr list needs the full definition.
CBattleMain::~CBattleMain() = default;

void CBattleMain::LoadBattleResources() {
  phase = 0;
  cursor = 0;
  inSpellList = 0;
  cursorCount = 1;

  for (int i = 0; i < 4; ++i) {
    // Panels start at x 20, 170, 320 and 470, which leaves 5 pixels between them.
    PrepareBattleWindow(memberPanels[static_cast<std::size_t>(i)], 20 + 150 * i, 330, 145, 145);
    memberPanels[static_cast<std::size_t>(i)].ShowLines("");
  }
  PrepareBattleWindow(bannerWindow, 20, 5, 600, 50);
  PrepareBattleWindow(commandWindow, 20, 60, 150, 70);
  // The order of the entries must match the cursor values in CommandListStep: 0 fights, 1 opens
  // the spell list.
  commandWindow.ShowLines("  たたかう", "  スペル", nullptr);
  PrepareBattleWindow(spellWindow, 180, 60, 440, 100);
  spellWindow.ShowLines("");

  backgroundImage = kit::LoadImage("file/graphic/bg1.jpg", 0);
  // Cuts one row of ten 16 x 16 cells, exactly as many as buffIcons has room for.
  kit::LoadImageCells("file/graphic/buff.png", 10, 10, 1, 16, 16, buffIcons.data(), 0);

  // Spells, effect animations, the five stages and the corridor's tiers.
  LoadBattleData(state_, sprites, endlessTiers);
  LoadAudio(state_);

  state_.battleFont22 = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiased, -1, -1, 0, -1);
  state_.battleFont28 = kit::CreateFont(nullptr, 28, 0, kit::kFontAntialiasedEdge, -1, 2, 0, -1);
  state_.battleFont36 = kit::CreateFont(nullptr, 36, 0, kit::kFontAntialiasedEdge, -1, 2, 0, -1);
  state_.battleFont18 = kit::CreateFont(nullptr, 18, 0, kit::kFontAntialiasedEdge, -1, 1, 0, -1);
}

void CBattleMain::PrepareSortie(int newStageIndex, const CharactorData* member1, const CharactorData* member2,
                                const CharactorData* member3, const CharactorData* member4) {
  // The last sortie's combatants go here; nothing may keep pointing at them
  // until the first wave is set up.
  actionQueue.clear();
  shownTarget = nullptr;
  combatants.clear();
  const CharactorData* members[4] = {member1, member2, member3, member4};
  for (int i = 0; i < 4; ++i) {
    const CWindowBox& panel = memberPanels[static_cast<std::size_t>(i)].textBox;
    // A missing record leaves its slot empty rather than reading nothing.
    if (members[i] == nullptr) continue;
    // The combatant stands at its panel's centre, where effects are drawn: the first panel gives x
    // 20 + 72 = 92 and y 330 + 72 = 402.
    combatants.push_back(std::make_unique<CBattleChara>(
        MakeBattleChara(*members[i], panel.x + panel.width / 2, panel.y + panel.height / 2, false)));
  }
  waves.clear();
  // The corridor, or an index outside the table, leaves waves empty. For the corridor that keeps
  // AfterVictoryStep from ever reaching the stage-cleared phase.
  if (newStageIndex != kEndlessStage && newStageIndex >= 0 &&
      newStageIndex < static_cast<int>(state_.stageTable.size())) {
    for (const auto& group : state_.stageTable[static_cast<std::size_t>(newStageIndex)]->groups) {
      // Borrowed pointers: the stage table must keep its groups for as long as the sortie uses
      // them.
      waves.push_back(group.get());
    }
  }
  stageIndex = newStageIndex;
}

void CBattleMain::Start() {
  // This is kPhaseWaveSetUp, so the first Update creates the enemies.
  phase = 20;
  cursor = 0;
  inSpellList = 0;
  cursorCount = 2;
  targetCursor = 0;
  commandIndex = 0;
  phaseTimer = 0;
  wins = 0;
  const std::string banner = (combatants.empty() ? std::string() : combatants.front()->name) + "はどうする?";
  bannerWindow.ShowLines(banner.c_str());
  bannerWindow.centreText = true;
  numberEffects.clear();
  SwitchBgm(state_, kBgmBattle);
}
