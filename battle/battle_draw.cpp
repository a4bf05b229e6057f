// Everything the player sees of a battle, drawn once a frame after the
// battle's step: background, banner, member panels with portraits, buff
// marks and gauges, the enemies, the command and spell lists, the wave
// counter, the target arrow, effect animations and floating numbers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/game_state.h"
#include "battle/action_resolution.h"
#include "battle/battle_main.h"
#include "battle/number_effect.h"
#include "data/spell_data.h"
#include "platform/kit.h"

namespace {

constexpr int kCommandPulsePeriod = 60;
// The actor flickers during the first 16 frames of its action.
constexpr int kFlickerFromTimer = 45;
// The effect animation plays while 15 < actionTimer < 45, 29 frames.
constexpr int kAnimationFirstTimer = 44;
constexpr int kAnimationLastTimer = 16;
constexpr int kAnimationBase = 15;
constexpr double kAnimationSpan = 30.0;
// turn_flow.cpp has its own constant of this name and value for enemy.y. The two must stay equal,
// or effect animations would play away from the enemy they belong to.
constexpr int kEnemyRowY = 220;
// Icon cells are 16 pixels wide, so a step of 18 leaves a gap of 2 between neighbours.
constexpr int kBuffStep = 18;
constexpr int kBuffArrowUp = 0;
constexpr int kBuffArrowDown = 1;
// Cells 2 to 7 of buffIcons are the six stat icons, in the order of the levels array in
// DrawBuffMarks.
constexpr int kBuffStatIconFirst = 2;

kit::Colour White() { return kit::MakeColour(255, 255, 255); }
kit::Colour Black() { return kit::MakeColour(0, 0, 0); }
// The brightness stays in force for later drawing, so each Tint needs an Untint once the tinted
// items are drawn.
void Tint(int r, int g, int b) { kit::SetDrawBrightness(r, g, b); }
void Untint() { kit::SetDrawBrightness(255, 255, 255); }

bool HealsOrBuffs(const CSpell& spell) { return spell.element == "heal" || spell.element == "buff"; }

}  // namespace

// Null entries in the list are passed over. The pointer returned is borrowed from sprites, which
// keeps ownership.
const CSprite* CBattleMain::FindSprite(const std::string& name) const {
  for (const auto& sprite : sprites) {
    if (sprite != nullptr && sprite->name == name) return sprite.get();
  }
  return nullptr;
}

// The match is by address, so two enemies with the same name do not flicker together. The timer is
// 60 on the first drawn frame of kPhaseAction, so 60 down to 45 gives the 16 frames.
bool CBattleMain::ActorFlickers(const CBattleChara& chara) const {
  return phase == kPhaseAction && !actionQueue.empty() && actionQueue.front() == &chara &&
         actionTimer >= kFlickerFromTimer;
}

// Draws back to front, so the order of the calls decides what covers what: the background goes
// first and the floating numbers last.
void CBattleMain::DrawBattle() {
  kit::DrawImage(0, 0, backgroundImage, 0);
  bannerWindow.Update();
  for (int slot = 0; slot < kPartySize; ++slot) DrawMemberPanel(slot);
  commandPulse += 1;
  if (commandPulse > kCommandPulsePeriod) commandPulse = 0;

  // Enemies stay in view through the victory and defeat phases, 10 to 12. From phase 20 on they
  // are hidden, so a new wave appears only once its banner has ended and phase 0 begins.
  if (phase < kPhaseWaveSetUp) {
    DrawEnemies();
    if (phase <= kPhaseTarget) DrawCommandLists();
  }
  // The range covers wave set-up and wave banner. It stops before 30 and 31, where the banner
  // holds the reward or going-home text and a counter would be drawn across it.
  if (phase >= kPhaseWaveSetUp && phase <= 29) DrawWaveCounter();
  if (phase == kPhaseTarget) DrawTargetArrow();
  DrawEffectAnimation();
  DrawNumberEffects();
}

void CBattleMain::DrawMemberPanel(int slot) {
  CMessageWindow& panel = memberPanels[static_cast<std::size_t>(slot)];
  panel.Update();
  // A slot left empty by a missing record shows only its panel.
  if (slot >= PartySlots()) return;
  // The PartySlots check above guarantees that this index exists and is not an enemy.
  const CBattleChara& chara = *combatants[static_cast<std::size_t>(slot)];
  const CWindowBox& box = panel.textBox;

  // Later matches replace earlier ones: the fallen are red whatever else.
  bool tinted = false;
  int tintR = 255, tintG = 255, tintB = 255;
  if (phase <= kPhaseTarget && commandIndex == slot) {
    tinted = true;
    // Red and green stay at 255 while blue climbs from 0 to 200, so the portrait goes from yellow
    // to nearly white and then snaps back. At a pulse of 30, blue is 30 / 60 x 200 = 100.
    tintB = TruncateToInt(static_cast<double>(commandPulse) / kCommandPulsePeriod * 200.0);
  }
  if (ActorFlickers(chara)) {
    tinted = true;
    // Blue steps through five values: timer 60 gives 0, 59 gives 200, 58 gives 150, then 100 and
    // 50 before it repeats.
    tintB = TruncateToInt((actionTimer % 5) * 0.25 * 200.0);
  }
  if (chara.hp <= 0) {
    tinted = true;
    tintG = 0;
    tintB = 0;
  }
  if (tinted) Tint(tintR, tintG, tintB);
  kit::DrawImageStretched(box.x - 20, box.y, box.x + 130, box.y + 150, chara.image, 1);
  Untint();

  DrawBuffMarks(chara, box.x, box.y - 18, box.y - 20);
  // With the panel width of 145 the gauge starts 75 pixels in, and its 68-pixel frame ends 2
  // pixels short of the panel's right edge.
  const int gaugeX = box.x + box.width - 70;
  const int gaugeY = box.y + 105;
  DrawGauge(gaugeX, gaugeY, chara.hp, chara.maxHp, "HP");
  DrawGauge(gaugeX, gaugeY + 30, chara.sp, chara.maxSp, "SP");
}

void CBattleMain::DrawBuffMarks(const CBattleChara& chara, int iconX, int iconY, int arrowY) {
  const int levels[6] = {chara.attackBuff, chara.defenceBuff, chara.magicBuff,
                         chara.spiritBuff, chara.speedBuff,   chara.luckBuff};
  // Advances only past stats that have a mark, so the marks close up to the left whichever stats
  // are changed.
  int offset = 0;
  for (int k = 0; k < 6; ++k) {
    const int level = levels[k];
    if (level == 0) continue;  // no mark, no room
    kit::DrawImage(iconX + offset, iconY, buffIcons[static_cast<std::size_t>(kBuffStatIconFirst + k)], 0);
    const int arrow = buffIcons[static_cast<std::size_t>(level > 0 ? kBuffArrowUp : kBuffArrowDown)];
    // The clamp comes before abs because the absolute value of the lowest int does not fit in an
    // int. A level of -2 gives two down arrows, 6 pixels apart.
    const int arrows = std::min(std::abs(std::clamp(level, -99, 99)), 99);
    for (int s = 0; s < arrows; ++s) kit::DrawImage(iconX + offset, arrowY + 6 * s, arrow, 1);
    offset += kBuffStep;
  }
}

void CBattleMain::DrawGauge(int x, int y, int value, int maximum, const char* label) {
  // A bar never leaves its frame, and a maximum of 0 shows an empty bar.
  float ratio = maximum > 0 ? static_cast<float>(value) / static_cast<float>(maximum) : 0.0f;
  ratio = std::clamp(ratio, 0.0f, 1.0f);
  // The frame is 68 pixels wide: 30 of 120 HP gives a ratio of 0.25 and a bar of 17 pixels. The
  // number beside the label is the raw value, not the clamped one.
  const int barEnd = TruncateToInt(static_cast<float>(x) + 68.0f * ratio);
  kit::DrawRect(x, y, barEnd, y + 6, White(), 1);
  // The outline follows the fill so that the white bar cannot paint over its frame.
  kit::DrawRect(x, y, x + 68, y + 6, Black(), 0);
  const kit::Colour labelColour = kit::MakeColour(200, 255, 200);
  kit::DrawTextWithFont(x, y - 22, label, labelColour, state_.battleFont18, Black(), 0);
  kit::DrawFormattedTextWithFont(x + 30, y - 22, labelColour, state_.battleFont18, "%d", value);
}

void CBattleMain::DrawEnemies() {
  for (int slot = PartySlots(); slot < static_cast<int>(combatants.size()); ++slot) {
    const CBattleChara& chara = *combatants[static_cast<std::size_t>(slot)];
    if (chara.hp <= 0) continue;  // the fallen vanish with their marks
    // Repeats the enemy.x formula of WaveSetUpStep and must change with it. Three enemies give
    // enemyRowX 170 and centres 170, 320 and 470. The slot sets the place, so survivors do not
    // move when a neighbour falls.
    const int centreX = enemyRowX + 150 * (slot - PartySlots());
    if (ActorFlickers(chara)) Tint(255, 255, TruncateToInt((actionTimer % 5) * 0.25 * 200.0));
    kit::DrawImageRotated(centreX, kEnemyRowY, 6.0, 0.0, chara.image, 1, 0);
    Untint();
    DrawBuffMarks(chara, centreX - 58, 162, 160);
  }
}

void CBattleMain::DrawCommandLists() {
  commandWindow.Update();
  const kit::Colour white = White();
  // inSpellList stays 1 while a target is picked for a spell, so the spell list remains visible
  // during that choice.
  if (inSpellList == 0) {
    const CWindowBox& box = commandWindow.textBox;
    kit::DrawText(box.x + 10, box.y + 20 + 23 * cursor, "●", white, 0);
    return;
  }
  spellWindow.Update();
  const CWindowBox& box = spellWindow.textBox;
  if (const CBattleChara* member = CommandingMember()) {
    for (int entry = 0; entry < static_cast<int>(member->spells.size()); ++entry) {
      const CSpell* spell = FindSpell(state_, member->spells[static_cast<std::size_t>(entry)]);
      // Skipping the entry leaves its cell blank instead of moving the rest up, so the cursor's
      // index still points at the spell drawn beside it.
      if (spell == nullptr) continue;  // an id that names nothing shows nothing
      // The same two-column numbering as in SpellListStep: entry 3 is column 1, row 1, which is
      // 205 pixels right and 24 down.
      const int cellX = box.x + 205 * (entry % 2);
      const int cellY = box.y + 24 * (entry / 2);
      // Greys exactly the spells that SpellListStep refuses, those costing more than the member's
      // SP.
      if (spell->cost > member->sp) Tint(150, 150, 150);
      kit::DrawTextWithFont(cellX + 50, cellY + 10, spell->name.c_str(), white, state_.battleFont22, 0, 0);
      kit::DrawImage(cellX + 30, cellY + 13,
                     state_.spellIcons[static_cast<std::size_t>(ElementIcon(spell->element))], 1);
      kit::DrawFormattedTextWithFont(cellX + 188, cellY + 10, white, state_.battleFont22, "%d", spell->cost);
      Untint();
    }
  }
  kit::DrawText(box.x + 205 * (cursor % 2) + 10, box.y + 24 * (cursor / 2) + 15, "●", white, 0);
}

void CBattleMain::DrawWaveCounter() {
  const CWindowBox& box = bannerWindow.textBox;
  const int x = box.x + box.width / 2 + 30;
  const int y = box.y + 15;
  // wins counts finished waves, so the current one is wins + 1: after two wins in a stage of five
  // waves this shows 3/5. The corridor has no wave list and therefore no total.
  if (stageIndex == kEndlessStage) {
    kit::DrawFormattedTextWithFont(x, y, White(), state_.battleFont22, "%d", wins + 1);
  } else {
    kit::DrawFormattedTextWithFont(x, y, White(), state_.battleFont22, "%d/%d", wins + 1,
                                   static_cast<int>(waves.size()));
  }
}

void CBattleMain::DrawTargetArrow() {
  const int partySlots = PartySlots();
  int x = 0;
  int y = 0;
  if (targetCursor >= partySlots) {
    // Enemies are placed by the row formula, party members by their stored centre. The 15 pixels
    // to the left roughly centre the arrow glyph.
    x = enemyRowX + 150 * (targetCursor - partySlots) - 15;
    y = 150;
  } else if (const CBattleChara* member = CombatantAt(targetCursor)) {
    x = member->x - 15;
    y = member->y - 90;
  } else {
    return;
  }
  kit::DrawTextWithFont(x, y, "↓", White(), state_.battleFont28, 0, 0);
}

void CBattleMain::DrawEffectAnimation() {
  if (phase != kPhaseAction || actionTimer < kAnimationLastTimer || actionTimer > kAnimationFirstTimer)
    return;
  if (actionQueue.empty() || actionQueue.front()->action == nullptr) return;
  const CBattleChara& actor = *actionQueue.front();
  const CSpell& spell = *actor.action;
  const CSprite* sprite = FindSprite(spell.effectName);
  if (sprite == nullptr) return;
  const int cells = std::min(sprite->frameCount, kMaxSpriteFrames);
  // Also keeps a frameCount of 0 out of the division below.
  if (cells <= 0) return;
  // Cells play first to last, each for 30 / frameCount frames. A count that
  // does not divide 30 holds its first cell longer (and above 30 cells, one
  // frame per cell and the first cells skipped); no cell outside the list.
  const int step = std::max(1, TruncateToInt(kAnimationSpan / sprite->frameCount));
  // The timer counts down while cells count up, hence the subtraction. With 10 cells step is 3:
  // timer 44 gives 10 - 29 / 3 = 1, timer 30 gives 10 - 15 / 3 = 5, and timer 16 gives 10 - 1 / 3
  // = 10.
  const int shown = std::clamp(sprite->frameCount - (actionTimer - kAnimationBase) / step, 1, cells);
  const int frame = sprite->frames[static_cast<std::size_t>(shown - 1)];

  // ActionStep sets shownTarget earlier in the same frame, after any Retarget, so the effect plays
  // on the replacement. A member's all-targets spell has a null target and is handled by the loop
  // below.
  if (shownTarget != nullptr) {
    shownTarget = actor.target;
    if (shownTarget != nullptr) kit::DrawImageRotated(shownTarget->x, shownTarget->y, 1.0, 0.0, frame, 1, 0);
  }
  if (spell.allTargets) {
    // Heals and buffs go to the caster's own side, the rest to the other: an enemy's attack covers
    // the party, an enemy's heal covers the enemies.
    const bool onParty = actor.isEnemy ? !HealsOrBuffs(spell) : HealsOrBuffs(spell);
    const int first = onParty ? 0 : PartySlots();
    const int end = onParty ? PartySlots() : static_cast<int>(combatants.size());
    for (int slot = first; slot < end; ++slot) {
      const CBattleChara& chara = *combatants[static_cast<std::size_t>(slot)];
      if (chara.hp > 0) kit::DrawImageRotated(chara.x, chara.y, 1.0, 0.0, frame, 1, 0);
    }
  }
}

void CBattleMain::DrawNumberEffects() {
  for (const auto& effect : numberEffects) {
    // MoveNumberEffects has already run this frame, so the positions are current. Finished numbers
    // are passed over here, not removed.
    if (!effect->alive) continue;
    const float x = effect->x;
    const float y = effect->y;
    if (effect->kind == 1 || effect->kind == 2) {
      const kit::Colour colour =
          effect->kind == 1 ? kit::MakeColour(250, 250, 0) : kit::MakeColour(0, 250, 250);
      kit::DrawFormattedTextWithFont(TruncateToInt(x - 5.0f), TruncateToInt(y), colour, state_.battleFont36,
                                     "%d", effect->value);
      // The caption sits 40 pixels left of its number and 25 above it, in a smaller font, and
      // shares its colour.
      kit::DrawFormattedTextWithFont(TruncateToInt(x - 5.0f - 40.0f), TruncateToInt(y - 25.0f), colour,
                                     state_.battleFont28, "%s",
                                     effect->kind == 1 ? "Critical!" : "Effective!");
    } else {
      kit::DrawFormattedTextWithFont(TruncateToInt(x), TruncateToInt(y), kit::MakeColour(200, 0, 0),
                                     state_.battleFont28, "%d", effect->value);
    }
  }
}
