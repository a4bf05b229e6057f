#include "scenes/command_menu.h"

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "data/save_data.h"
#include "platform/kit.h"
#include "scenes/member.h"

namespace {

// After a command, the other of Z and X is held off until it is released.
constexpr int kHeldOff = 5;

constexpr int kButtonX = 30;
constexpr int kButtonHighlightX = 80;  // the highlighted button stands out
constexpr int kButtonTop = 30;
constexpr int kButtonPitch = 60;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 50;
constexpr int kPanelX = 220;
constexpr int kPanelTop = 30;
constexpr int kPanelPitch = 95;
constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 90;
constexpr int kDescriptionX = 30;
constexpr int kDescriptionY = 420;
constexpr int kDescriptionWidth = 590;
constexpr int kDescriptionHeight = 55;
// A notice takes two lines, which the description box holds only when it
// reaches up to just below the party panels (which end at y 405).
constexpr int kNoticeY = 408;
constexpr int kNoticeHeight = 70;
constexpr int kPanelAlpha = 100;
constexpr int kPanelBorderWidth = 2;
constexpr int kPortraitSize = 86;

constexpr const char* kDescriptions[kMenuCommands] = {
    "パーティの編成をします",
    "ダンジョンに出撃します",
    "お金を払って仲間を集めます",
    "セーブします",
};

// One of the menu's panels: prepared small, then given its own rectangle.
void PreparePanel(CMessageWindow& window, int x, int y, int width, int height) {
  window.Initialise("", 20, 20);
  window.textBox = CWindowBox{x,
                              y,
                              width,
                              height,
                              kit::MakeColour(200, 0, 0),
                              kPanelAlpha,
                              kit::MakeColour(255, 255, 255),
                              kPanelBorderWidth};
}

struct StatLine {
  const char* format;
  int CharactorData::*value;
  int dx;
  int dy;
};
constexpr StatLine kStatLines[] = {
    {"HP  %d", &CharactorData::hp, 205, 5},
    {"SP  %d", &CharactorData::sp, 305, 5},
    {"こうげき  %d", &CharactorData::attack, 205, 23},
    {"ぼうぎょ  %d", &CharactorData::defence, 305, 23},
    {"まりょく  %d", &CharactorData::magic, 205, 41},
    {"せいしん  %d", &CharactorData::spirit, 305, 41},
    {"すばやさ  %d", &CharactorData::speed, 205, 59},
    {"うん      %d", &CharactorData::luck, 305, 59},
};

}  // namespace

HoldCounters BlockedHoldCounters() {
  HoldCounters counters;
  counters.fill(kBlockedHold);
  return counters;
}

void RefreshHoldCounters(HoldCounters& counters) {
  char keys[256] = {};
  kit::GetKeyStates(keys);
  for (std::size_t code = 0; code < counters.size(); ++code) {
    int& count = counters[code];
    if (keys[code] == 0) {
      count = 0;
    } else if (count < INT_MAX) {
      ++count;
    }
  }
}

void DrawHomeBackdrop(const GameState& state) {
  kit::SetBlendMode(1, 100);
  kit::DrawImageRotated(320, 210, 0.75, 0.0, state.titleFrames[0], 1, 0);
  kit::SetBlendMode(0, 0);
}

CMenu::CMenu(GameState& state, MenuWindows& windows)
    : labels{"編成", "出撃", "募集", "セーブ"}, state_(state), windows_(windows) {
  for (int i = 0; i < kMenuCommands; ++i) {
    CMessageWindow& button = windows_.buttons[static_cast<std::size_t>(i)];
    PreparePanel(button, kButtonX, kButtonTop + kButtonPitch * i, kButtonWidth, kButtonHeight);
    button.centreText = true;
    button.ShowLines(labels[static_cast<std::size_t>(i)].c_str());
  }
  for (int k = 0; k < kPartySize; ++k) {
    CMessageWindow& panel = windows_.memberPanels[static_cast<std::size_t>(k)];
    PreparePanel(panel, kPanelX, kPanelTop + kPanelPitch * k, kPanelWidth, kPanelHeight);
    panel.ShowLines("");
  }
  PreparePanel(windows_.description, kDescriptionX, kDescriptionY, kDescriptionWidth, kDescriptionHeight);
  windows_.description.ShowLines("");
}

int CMenu::Run() {
  // What start-up has to tell about the save file is shown by the first
  // menu that appears, once.
  if (!state_.homeNotice[0].empty()) {
    notice = state_.homeNotice;
    state_.homeNotice = {};
  }
  RefreshHoldCounters(keyHold);
  RunInput();
  Draw();
  return result == -1 ? 0 : result;
}

void CMenu::RunInput() {
  if (Pressed(kKeyUp)) {
    cursor = (cursor + kMenuCommands - 1) % kMenuCommands;
    notice = {};
    CSe_Controller::Play("key");
  }
  if (Pressed(kKeyDown)) {
    cursor = (cursor + 1) % kMenuCommands;
    notice = {};
    CSe_Controller::Play("key");
  }
  if (Pressed(kKeyZ)) {
    Confirm();
    // An X on the same frame, or still held when the player comes back from
    // another scene, is not taken as a new press.
    keyHold[kKeyX] = kHeldOff;
  }
  if (Pressed(kKeyX)) {
    state_.sceneId = kSceneTitle;
    CSe_Controller::Play("x");
    keyHold[kKeyZ] = kHeldOff;
  }
}

void CMenu::Confirm() {
  notice = {};
  switch (cursor) {
    case 0:
      result = 1;  // the home scene opens the organiser and plays "z"
      break;
    case 1:
      state_.sceneId = kSceneDungeonSelect;
      CSe_Controller::Play("z");
      break;
    case 2:
      state_.sceneId = kSceneRecruitment;
      CSe_Controller::Play("z");
      break;
    case 3: {
      // A save that could not be made must not sound like one: the player
      // hears the refusal and reads why below the party.
      SaveData save;
      const bool saved = save.Write(state_);
      notice = save.notice;
      CSe_Controller::Play(saved ? "win" : "x");
      break;
    }
    default:
      break;
  }
}

void CMenu::Draw() {
  DrawHomeBackdrop(state_);
  for (int i = 0; i < kMenuCommands; ++i) {
    CMessageWindow& button = windows_.buttons[static_cast<std::size_t>(i)];
    button.textBox.x = i == cursor ? kButtonHighlightX : kButtonX;
    button.textBox.y = kButtonTop + kButtonPitch * i;
    button.textBox.width = kButtonWidth;
    button.textBox.height = kButtonHeight;
    button.Update();
  }
  for (CMessageWindow& panel : windows_.memberPanels) panel.Update();
  const bool noticeShown = !notice[0].empty();
  windows_.description.textBox.y = noticeShown ? kNoticeY : kDescriptionY;
  windows_.description.textBox.height = noticeShown ? kNoticeHeight : kDescriptionHeight;
  if (noticeShown) {
    windows_.description.ShowLines(notice[0].c_str(), notice[1].empty() ? nullptr : notice[1].c_str());
  } else if (cursor >= 0 && cursor < kMenuCommands) {
    windows_.description.ShowLines(kDescriptions[cursor]);
  }
  windows_.description.Update();
  for (int k = 0; k < kPartySize; ++k) {
    DrawPartyMember(k, windows_.memberPanels[static_cast<std::size_t>(k)].textBox);
  }
}

void CMenu::DrawPartyMember(int slot, const CWindowBox& panel) const {
  // An empty slot or one naming no character leaves its panel empty.
  const CharactorData* record = FindCharacter(state_, state_.party[static_cast<std::size_t>(slot)]);
  if (record == nullptr) return;
  const CharactorData& chara = *record;
  const kit::Colour white = kit::MakeColour(255, 255, 255);
  const int x0 = panel.x + 2;
  const int y0 = panel.y + 2;
  kit::DrawImageStretched(x0, y0, x0 + kPortraitSize, y0 + kPortraitSize, chara.portrait, 1);
  kit::DrawTextWithFont(x0 + 90, y0 + 5, chara.name.c_str(), white, state_.font22, 0, 0);
  kit::DrawTextWithFont(x0 + 90, y0 + 45, chara.caption.c_str(), white, state_.font22, 0, 0);
  for (const StatLine& stat : kStatLines) {
    kit::DrawFormattedTextWithFont(x0 + stat.dx, y0 + stat.dy, white, state_.font14, stat.format,
                                   chara.*stat.value);
  }
}
