/*
 * Lets the player pick a dungeon or the endless corridor and passes the choice on as a number.
 * Choose moves row by the shared key counters and returns 1 on confirmation; Draw only reads row,
 * and ChosenRow turns it into the hand-over number. Since row starts at 0, Choose has to run once
 * before the other two see a real selection.
 */
#include "scenes/dungeon_select.h"

#include <algorithm>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "data/stage_data.h"
#include "platform/kit.h"
#include "scenes/title.h"

namespace {

// The hand-over's number for the endless corridor.
constexpr int kEndlessRow = kStageCount + 1;

constexpr int kRowX = 50;
constexpr int kFirstRowY = 45;
// Dungeon i, counted from 0, stands at 45 + 50 * i, so the fifth is at 245.
constexpr int kRowPitch = 50;
// The endless row stands apart, one empty row below the fifth dungeon.
constexpr int kEndlessRowY = 345;
constexpr int kStreakX = 250;

}  // namespace

CKENBURO::CKENBURO(GameState& state) : state_(state) {}

int CKENBURO::DungeonRows() const {
  return std::min(static_cast<int>(state_.stageTable.size()), kStageCount);
}

int CKENBURO::Choose() {
  const auto pressed = [this](int key) { return state_.keyHoldCount[static_cast<std::size_t>(key)] == 1; };
  if (pressed(kKeyUp)) {
    row -= 1;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyDown)) {
    row += 1;
    CSe_Controller::Play("key");
  }
  // The list does not wrap.
  row = std::clamp(row, 1, DungeonRows() + 1);
  // Confirming returns before X is looked at, so with both keys pressed in one frame Z wins.
  if (pressed(kKeyZ)) {
    CSe_Controller::Play("z");
    return 1;
  }
  if (pressed(kKeyX)) {
    CSe_Controller::Play("x");
    state_.sceneId = kSceneHome;
  }
  return 0;
}

// With three dungeons listed the endless row is 4, yet 6 is handed over; rows 1 to 3 pass
// unchanged.
int CKENBURO::ChosenRow() const { return row == DungeonRows() + 1 ? kEndlessRow : row; }

void CKENBURO::Draw() {
  DrawTitleBackdrop(state_);
  const kit::Colour highlighted = kit::MakeColour(0, 255, 255);
  const kit::Colour normal = kit::MakeColour(0, 0, 255);
  const int dungeons = DungeonRows();
  for (int i = 0; i < dungeons; ++i) {
    const CStage* stage = state_.stageTable[static_cast<std::size_t>(i)].get();
    if (stage == nullptr) continue;
    kit::DrawTextWithFont(kRowX, kFirstRowY + kRowPitch * i, stage->name.c_str(),
                          i == row - 1 ? highlighted : normal, state_.font32, 0, 0);
  }
  const kit::Colour endless = row == dungeons + 1 ? highlighted : normal;
  kit::DrawTextWithFont(kRowX, kEndlessRowY, "無限回廊", endless, state_.font32, 0, 0);
  kit::DrawFormattedTextWithFont(kStreakX, kEndlessRowY, endless, state_.font32, "最高記録:%d連勝",
                                 state_.bestStreak);
}
