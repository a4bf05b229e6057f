#include "scenes/recruitment.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "data/charactor_data.h"
#include "data/spell_data.h"
#include "platform/kit.h"
#include "scenes/member.h"
#include "scenes/title.h"

namespace {

constexpr int kTopRarity = static_cast<int>(kRarityWeights.size());
// The result screen lists this many spells at most.
constexpr int kShownSpells = 5;

// The companion picture, over the top of the result screen and the flash.
constexpr int kBodyX1 = 170, kBodyY1 = -10, kBodyX2 = 470, kBodyY2 = 300;

void PrepareWindow(CMessageWindow& window, int x, int y, int width, int height) {
  window.Initialise("", kit::kScreenWidth, kit::kScreenHeight);
  window.textBox =
      CWindowBox{x, y, width, height, kit::MakeColour(200, 0, 0), 100, kit::MakeColour(255, 255, 255), 2};
}

kit::Colour White() { return kit::MakeColour(255, 255, 255); }

// The flash's opacity with `left` frames to go: it rises over 30 frames,
// holds for 30 and falls over the last 30.
int FlashOpacity(int left) {
  if (left > 60) return static_cast<int>((kDrawFrames - left) / 30.0 * 255);
  if (left > 30) return 255;
  return static_cast<int>(left / 30.0 * 255);
}

}  // namespace

CALPHA::CALPHA(GameState& state) : game_(state) {
  moneyFont = kit::CreateFont(nullptr, 22, 0, kit::kFontAntialiasedEdge, -1, 1, 0, -1);
  PrepareWindow(answerWindow, 10, 10, 200, 80);
  answerWindow.ShowLines("  はい", "  いいえ");
  PrepareWindow(questionWindow, 10, 350, 620, 100);
  questionWindow.ShowLines("仲間を募集しますか？", "100ゴールド消費します。", "現在の所持金:");
  PrepareWindow(resultWindow, 10, 300, 620, 180);
  resultWindow.ShowLines("");
}

int CALPHA::DrawCompanion() {
  const auto& characters = game_.characters;
  if (characters.empty()) return -1;

  const int roll = kit::GetRandom(99);
  int rarity = kTopRarity;
  int weightSum = 0;
  for (int k = 0; k < kTopRarity; ++k) {
    weightSum += kRarityWeights[static_cast<std::size_t>(k)];
    if (weightSum > roll) {
      rarity = k + 1;
      break;
    }
  }

  const auto candidatesOf = [&characters](int stars) {
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
      if (characters[static_cast<std::size_t>(i)]->rarity == stars) found.push_back(i);
    }
    return found;
  };
  std::vector<int> candidates = candidatesOf(rarity);
  // The data check wants every rarity in the table; should one be missing
  // all the same, the draw falls to the nearest lower rarity that has
  // characters, then to the nearest higher, and at last to every character.
  for (int stars = rarity - 1; candidates.empty() && stars >= 1; --stars) candidates = candidatesOf(stars);
  for (int stars = rarity + 1; candidates.empty() && stars <= kTopRarity; ++stars) {
    candidates = candidatesOf(stars);
  }
  if (candidates.empty()) {
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) candidates.push_back(i);
  }

  const int pick = std::clamp(kit::GetRandom(static_cast<int>(candidates.size()) - 1), 0,
                              static_cast<int>(candidates.size()) - 1);
  const std::string& idName =
      characters[static_cast<std::size_t>(candidates[static_cast<std::size_t>(pick)])]->idName;
  // A character is known by its idName: the first row that carries it.
  for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
    if (characters[static_cast<std::size_t>(i)]->idName == idName) return i;
  }
  return 0;
}

void CALPHA::Update() {
  DrawTitleBackdrop(game_);

  switch (state) {
    case kAsking:
      UpdateAsking();
      break;
    case kDrawing:
      UpdateDrawing();
      break;
    case kResult:
      resultWindow.Update();
      if (game_.keyHoldCount[kKeyZ] == 1) state = kAsking;
      break;
    default:
      break;
  }

  // Drawn by the state the input just left the scene in.
  switch (state) {
    case kAsking:
      DrawAsking();
      break;
    case kDrawing:
      DrawFlash();
      break;
    case kResult:
      DrawResult();
      break;
    default:
      break;
  }
}

void CALPHA::UpdateAsking() {
  const auto pressed = [this](int key) { return game_.keyHoldCount[static_cast<std::size_t>(key)] == 1; };
  // Up and Down together still move the marker only once.
  if (pressed(kKeyUp) || pressed(kKeyDown)) {
    choice = choice == 0 ? 1 : 0;
    CSe_Controller::Play("key");
  }
  if (pressed(kKeyZ) && choice == 0) {
    // With no character to draw there is nothing to sell: refused like a
    // draw without the gold.
    if (game_.money < kRecruitPrice || game_.characters.empty()) {
      CSe_Controller::Play("x");
    } else {
      game_.money -= kRecruitPrice;
      state = kDrawing;
      timer = kDrawFrames;
      CSe_Controller::Play("gatya");
      drawnIndex = DrawCompanion();
    }
  }
  if (pressed(kKeyX) || (pressed(kKeyZ) && choice == 1)) {
    choice = 0;
    game_.sceneId = kSceneHome;
    CSe_Controller::Play("x");
  }
  answerWindow.Update();
  questionWindow.Update();
}

void CALPHA::UpdateDrawing() {
  timer -= 1;
  if (timer > 0) return;
  state = kResult;
  const auto copies = std::count_if(game_.roster.begin(), game_.roster.end(), [this](const CMember& member) {
    return member.charaIndex == drawnIndex;
  });
  if (copies < kMaxCopiesPerCharacter && DrawnCharacter() != nullptr) {
    game_.roster.push_back(MakeMember(game_, drawnIndex, false));
  }
  CSe_Controller::Play("get");
}

const CharactorData* CALPHA::DrawnCharacter() const {
  return FindCharacter(game_, drawnIndex);
}

void CALPHA::DrawAsking() const {
  const CWindowBox& answer = answerWindow.textBox;
  kit::DrawText(answer.x + 10, answer.y + 20 + 23 * choice, "●", White());
  const CWindowBox& question = questionWindow.textBox;
  kit::DrawFormattedTextWithFont(question.x + 160, question.y + 63, White(), moneyFont, "%d", game_.money);
}

void CALPHA::DrawFlash() const {
  kit::SetBlendMode(1, FlashOpacity(timer));
  kit::DrawRect(0, 0, kit::kScreenWidth, kit::kScreenHeight, White(), 1);
  kit::SetBlendMode(0, 0);
  // The companion shows through the fading flash as a black silhouette.
  const CharactorData* companion = DrawnCharacter();
  if (timer <= 30 && companion != nullptr) {
    kit::SetDrawBrightness(0, 0, 0);
    kit::DrawImageStretched(kBodyX1, kBodyY1, kBodyX2, kBodyY2, companion->bodyImage, 1);
    kit::SetDrawBrightness(255, 255, 255);
  }
}

void CALPHA::DrawResult() const {
  const CharactorData* companion = DrawnCharacter();
  if (companion == nullptr) return;
  kit::DrawImageStretched(kBodyX1, kBodyY1, kBodyX2, kBodyY2, companion->bodyImage, 1);

  const int x = resultWindow.textBox.x;
  const int y = resultWindow.textBox.y;
  kit::DrawTextWithFont(x + 10, y + 5, companion->name.c_str(), White(), game_.font32, 0, 0);
  kit::DrawTextWithFont(x + 210, y + 130, companion->caption.c_str(), White(), game_.font32, 0, 0);

  const int left = x + 210, right = x + 410;
  const int font = game_.font24;
  kit::DrawFormattedTextWithFont(left, y + 15, White(), font, "HP  %d", companion->hp);
  kit::DrawFormattedTextWithFont(right, y + 15, White(), font, "SP  %d", companion->sp);
  kit::DrawFormattedTextWithFont(left, y + 40, White(), font, "こうげき  %d", companion->attack);
  kit::DrawFormattedTextWithFont(right, y + 40, White(), font, "ぼうぎょ  %d", companion->defence);
  kit::DrawFormattedTextWithFont(left, y + 65, White(), font, "まりょく  %d", companion->magic);
  kit::DrawFormattedTextWithFont(right, y + 65, White(), font, "せいしん  %d", companion->spirit);
  kit::DrawFormattedTextWithFont(left, y + 90, White(), font, "すばやさ  %d", companion->speed);
  kit::DrawFormattedTextWithFont(right, y + 90, White(), font, "うん      %d", companion->luck);

  const int shown = std::min(static_cast<int>(companion->spells.size()), kShownSpells);
  for (int j = 0; j < shown; ++j) {
    // The data check makes sure every listed spell exists; one that does not
    // leaves its line empty.
    const CSpell* spell = FindSpell(game_, companion->spells[static_cast<std::size_t>(j)]);
    if (spell == nullptr) continue;
    kit::DrawImage(x + 10, y + 48 + 25 * j,
                   game_.spellIcons[static_cast<std::size_t>(ElementIcon(spell->element))], 1);
    const std::string line = "・" + spell->name;
    kit::DrawTextWithFont(x + 10, y + 45 + 25 * j, line.c_str(), White(), game_.font20, 0, 0);
  }

  // One star per point of rarity; stars that would stand past the right edge
  // of the screen are not drawn.
  for (int s = 0; s < companion->rarity && x + 410 + 30 * s < kit::kScreenWidth; ++s) {
    kit::DrawTextWithFont(x + 410 + 30 * s, y + 130, "☆", White(), game_.font32, 0, 0);
  }
}
