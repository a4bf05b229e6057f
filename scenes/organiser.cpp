/*
 * Edits the roster and the party of four through a grid worked by keys. Run refreshes the key
 * counters, lets RunInput change the cursor, page, zoom or party, then draws the outcome and
 * returns result, which turns 0 once the player leaves with a full party. Party membership is
 * stored twice, as a character index in a slot and as a flag on a roster entry, so AddToParty and
 * RemoveFromParty change both together. Slots stay valid through a sort because they do not hold
 * roster positions.
 */
#include "scenes/organiser.h"

#include <algorithm>
#include <string>

#include "audio/se_controller.h"
#include "data/spell_data.h"
#include "platform/kit.h"
#include "scenes/member.h"

namespace {

constexpr int kGridLeft = 10;
constexpr int kFrameRings = 3;
constexpr int kDetailX = 320;
constexpr int kDetailY = 10;
constexpr int kDetailWidth = 310;
constexpr int kDetailHeight = 400;
constexpr int kPartyRowX = 350;
// The detail panel ends at y 410, so this row overlaps its bottom by ten pixels.
constexpr int kPartyRowY = 400;
constexpr int kPartyPictureSize = 74;  // wider than the pitch of a cell: each overlaps the next
constexpr int kStatPitch = 25;
constexpr int kSpellPitch = 25;
constexpr int kStarPitch = 30;

const char* const kStatFormats[] = {"HP  %d",       "SP  %d",       "こうげき  %d", "ぼうぎょ  %d",
                                    "まりょく  %d", "せいしん  %d", "すばやさ  %d", "うん      %d"};
// Paired with kStatFormats by index: a stat added or moved in one array needs the same change in
// the other.
constexpr int CharactorData::*kStatValues[] = {
    &CharactorData::hp,    &CharactorData::sp,     &CharactorData::attack, &CharactorData::defence,
    &CharactorData::magic, &CharactorData::spirit, &CharactorData::speed,  &CharactorData::luck};

kit::Colour White() { return kit::MakeColour(255, 255, 255); }

// The pointer leads into the roster vector; after a sort it may show a different companion, so it
// is fetched anew for each use.
const CMember* RosterEntry(const GameState& state, int position) {
  if (position < 0 || position >= static_cast<int>(state.roster.size())) return nullptr;
  return &state.roster[static_cast<std::size_t>(position)];
}

bool PartyIsFull(const GameState& state) {
  return std::none_of(state.party.begin(), state.party.end(), [](int slot) { return slot == -1; });
}

// The roster and the party slots disagree: say so on the frame being built,
// show it, and wait for a key before going on.
int ReportMismatch() {
  kit::DrawText(0, 0, "数が合いません", White());
  kit::PresentFrame();
  kit::WaitForInput();
  return -1;
}

// Three one-pixel outlines, inset 0, 1 and 2 pixels, around a grid cell.
void DrawCellFrame(int x, int y, kit::Colour colour) {
  // For a cell at x 10 the outlines run from 10 to 74, 11 to 73 and 12 to 72.
  for (int inset = 0; inset < kFrameRings; ++inset) {
    kit::DrawRect(x + inset, y + inset, x + COrganize::cellSize - inset, y + COrganize::cellSize - inset,
                  colour, 0);
  }
}

}  // namespace

// The roster can hold several copies of one character, so the index alone is not enough; the flag
// tells the copy in the party from the spare ones.
int FindPartyMember(const GameState& state, int charaIndex) {
  for (std::size_t i = 0; i < state.roster.size(); ++i) {
    if (state.roster[i].charaIndex == charaIndex && state.roster[i].inParty) return static_cast<int>(i);
  }
  return -1;
}

// Expects an entry that is not yet in the party, which RunNormalInput checks; there is no test for
// it here.
int AddToParty(GameState& state, int position) {
  if (RosterEntry(state, position) == nullptr) return -1;
  CMember& entry = state.roster[static_cast<std::size_t>(position)];
  for (int& slot : state.party) {
    if (slot != -1) continue;
    slot = entry.charaIndex;
    entry.inParty = true;
    return 0;
  }
  // A full party: the companion in the last slot makes room.
  int& lastSlot = state.party[kPartySize - 1];
  // Looked up before lastSlot is overwritten, since the old index is the only link to the leaving
  // entry. With slots 0, 1, 2, 3 and character 7 joining, the entry of 3 loses its flag and the
  // slots become 0, 1, 2, 7.
  const int leaving = FindPartyMember(state, lastSlot);
  if (leaving == -1) return ReportMismatch();
  state.roster[static_cast<std::size_t>(leaving)].inParty = false;
  lastSlot = entry.charaIndex;
  entry.inParty = true;
  return 0;
}

// The slot to empty is found by character index, so a position other than -1 should name an entry
// whose flag is set, as RunNormalInput makes sure.
int RemoveFromParty(GameState& state, int position) {
  int lastFilled = -1;
  for (int k = 0; k < kPartySize; ++k) {
    if (state.party[static_cast<std::size_t>(k)] != -1) lastFilled = k;
  }
  if (lastFilled == -1) return 0;
  if (position == -1) {
    int& slot = state.party[static_cast<std::size_t>(lastFilled)];
    const int leaving = FindPartyMember(state, slot);
    if (leaving == -1) return ReportMismatch();
    state.roster[static_cast<std::size_t>(leaving)].inParty = false;
    // Nothing stands behind the last filled slot, so this path leaves no gap to close.
    slot = -1;
    return 0;
  }
  if (RosterEntry(state, position) == nullptr) return -1;
  CMember& entry = state.roster[static_cast<std::size_t>(position)];
  entry.inParty = false;
  for (int& slot : state.party) {
    if (slot != entry.charaIndex) continue;
    slot = -1;
    break;
  }
  // Close the gap: the later members move forward.
  for (std::size_t k = 0; k + 1 < state.party.size(); ++k) {
    // One pass is enough for one gap, because each move pushes the gap a slot further back: 0, -1,
    // 2, 3 becomes 0, 2, -1, 3 and then 0, 2, 3, -1.
    if (state.party[k] == -1 && state.party[k + 1] != -1) {
      state.party[k] = state.party[k + 1];
      state.party[k + 1] = -1;
    }
  }
  return 0;
}

// Strictly less, as std::stable_sort requires; a comparison that is true for equal keys would
// break it.
bool ByCharaIndex(const CMember& a, const CMember& b) { return a.charaIndex < b.charaIndex; }

bool ByRarity(const CMember& a, const CMember& b) { return a.rarity < b.rarity; }

void SortRoster(GameState& state, bool (*order)(const CMember&, const CMember&)) {
  std::stable_sort(state.roster.begin(), state.roster.end(), order);
}

COrganize::COrganize(GameState& state) : state_(state) {
  if (!state_.firstRosterMade) SetUpFirstRoster(state_);
  SortRoster(state_, ByCharaIndex);
  // The last index decides the page: 24 entries give page 0, 25 give page 1. Computing it once is
  // enough, as the organiser adds and removes no roster entries after this.
  lastPage = RosterSize() > 0 ? (RosterSize() - 1) / kCellsPerPage : 0;
  detailWindow.Initialise("", kit::kScreenWidth, kit::kScreenHeight);
  detailWindow.ShowLines("");
  detailWindow.textBox = CWindowBox{
      kDetailX, kDetailY, kDetailWidth, kDetailHeight, kit::MakeColour(200, 0, 0), 100, White(), 2};
}

int COrganize::Run() {
  // Comes before the input step because Pressed wants a counter of exactly 1, which lasts for one
  // frame of a press; a second refresh in the same frame would skip past it.
  RefreshHoldCounters(keyHold);
  RunInput();
  Draw();
  return result;
}

void COrganize::RunInput() {
  if (zoom != -1) {
    // The full picture closes on Z, X or C, and nothing else happens.
    if (Pressed(kKeyZ) || Pressed(kKeyX) || Pressed(kKeyC)) {
      zoom = -1;
      CSe_Controller::Play("z");
    }
    // Without this return the X that closes the picture would also reach RunNormalInput and could
    // close the organiser.
    return;
  }
  RunNormalInput();
}

// The keys are tested one after another, not as alternatives, so each test sees what the earlier
// ones changed: X pressed together with Z judges the party as Z left it.
void COrganize::RunNormalInput() {
  const int count = RosterSize();
  if (Pressed(kKeyUp) && cursor >= columns) {
    cursor -= columns;
    CSe_Controller::Play("key");
  }
  if (Pressed(kKeyDown) && cursor < kCellsPerPage - columns) {
    // A move onto a cell without an entry is refused, though the key sound still plays.
    if (Position() + columns < count) cursor += columns;
    CSe_Controller::Play("key");
  }
  if (Pressed(kKeyRight)) {
    if (cursor % columns != columns - 1) {
      if (Position() + 1 < count) {
        ++cursor;
        CSe_Controller::Play("key");
      }
    } else if (page < lastPage) {
      // Onto the next page's first column, moving up until a cell holds an entry.
      ++page;
      // With 30 entries, Right on cell 15 of page 0 lands on cell 12 of page 1, position 36, then
      // climbs to 8 (32) and to 4 (28), which exists. The climb succeeds because every page up to
      // lastPage has an entry in its first row.
      cursor -= columns - 1;
      while (Position() >= count && cursor >= columns) cursor -= columns;
      CSe_Controller::Play("key");
    }
  }
  if (Pressed(kKeyLeft)) {
    if (cursor % columns != 0) {
      --cursor;
      CSe_Controller::Play("key");
    } else if (page > 0) {
      // A page before the last is full, so the cell reached in the last column needs no check;
      // cell 8 becomes 11.
      --page;
      cursor += columns - 1;
      CSe_Controller::Play("key");
    }
  }
  if (Pressed(kKeyZ)) {
    // An empty cell (an empty roster) has nobody to move.
    if (const CMember* entry = RosterEntry(state_, Position())) {
      if (entry->inParty) {
        RemoveFromParty(state_, Position());
      } else {
        AddToParty(state_, Position());
      }
    }
    CSe_Controller::Play("z");
  }
  if (Pressed(kKeyLeftShift)) {
    RemoveFromParty(state_, -1);
    CSe_Controller::Play("x");
  }
  if (Pressed(kKeyC)) {
    // zoom keeps the roster position, not the cell, so Draw can look the entry up without page or
    // cursor.
    if (RosterEntry(state_, Position()) != nullptr) zoom = Position();
    CSe_Controller::Play("z");
  }
  if (Pressed(kKeyX)) {
    // The party goes out four strong or not at all.
    if (PartyIsFull(state_)) result = 0;
    CSe_Controller::Play("x");
  }
  // The cursor stays on its cell and may end up on another companion. Sorting by character and
  // then by rarity leaves equal rarities in character order.
  if (Pressed(kKey1)) SortRoster(state_, ByCharaIndex);
  if (Pressed(kKey2)) SortRoster(state_, ByRarity);
}

void COrganize::Draw() {
  DrawHomeBackdrop(state_);
  if (zoom != -1) {
    const CMember* entry = RosterEntry(state_, zoom);
    const CharactorData* chara = entry != nullptr ? FindCharacter(state_, entry->charaIndex) : nullptr;
    if (chara != nullptr) kit::DrawImageStretched(80, 0, 560, 480, chara->bodyImage, 1);
    return;
  }
  detailWindow.Update();
  DrawDetail();
  DrawGrid();
  DrawPartyRow();
  DrawHints();
}

// Everything is placed relative to the panel's box, so moving the box moves the contents with it.
void COrganize::DrawDetail() const {
  const CMember* entry = RosterEntry(state_, Position());
  const CharactorData* chara = entry != nullptr ? FindCharacter(state_, entry->charaIndex) : nullptr;
  if (chara == nullptr) return;
  const CWindowBox& box = detailWindow.textBox;
  const int x = box.x;
  const int y = box.y;
  const int w = box.width;
  // A square of 150 pixels, five in from the top right corner: x 475 to 625 with the present box.
  kit::DrawImageStretched(x + w - 155, y + 5, x + w - 5, y + 155, chara->portrait, 1);
  kit::DrawTextWithFont(x + 10, y + 5, chara->name.c_str(), White(), state_.font32, 0, 0);
  kit::DrawTextWithFont(x + 10, y + 35, chara->caption.c_str(), White(), state_.font32, 0, 0);
  for (std::size_t i = 0; i < std::size(kStatFormats); ++i) {
    kit::DrawFormattedTextWithFont(x + 10, y + 105 + kStatPitch * static_cast<int>(i), White(), state_.font24,
                                   kStatFormats[i], chara->*kStatValues[i]);
  }
  for (std::size_t j = 0; j < chara->spells.size(); ++j) {
    // A spell id the spell table does not hold leaves its line empty.
    const CSpell* spell = FindSpell(state_, chara->spells[j]);
    if (spell == nullptr) continue;
    const int line = static_cast<int>(j);
    const std::string text = "・" + spell->name;
    kit::DrawTextWithFont(x + 160, y + 155 + kSpellPitch * line, text.c_str(), White(), state_.font20, 0, 0);
    // Drawn after the text, the icon covers the bullet.
    const int icon = state_.spellIcons[static_cast<std::size_t>(ElementIcon(spell->element))];
    kit::DrawImage(x + 160, y + 158 + kSpellPitch * line, icon, 1);
  }
  // One star per point of rarity; those past the screen's edge are not drawn.
  for (int star = 0; star < chara->rarity && x + 10 + kStarPitch * star < kit::kScreenWidth; ++star) {
    kit::DrawTextWithFont(x + 10 + kStarPitch * star, y + 65, "☆", White(), state_.font32, 0, 0);
  }
}

void COrganize::DrawGrid() const {
  const int count = RosterSize();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int cell = columns * row + column;
      const int x = kGridLeft + cellSize * column;
      const int y = cellSize * row;
      // The same formula as Position(), applied to each cell in turn.
      const int position = kCellsPerPage * page + cell;
      if (position < count) {
        const CMember& entry = state_.roster[static_cast<std::size_t>(position)];
        if (const CharactorData* chara = FindCharacter(state_, entry.charaIndex)) {
          kit::DrawImageStretched(x, y, x + cellSize, y + cellSize, chara->portrait, 1);
        }
        if (entry.inParty) DrawCellFrame(x, y, kit::MakeColour(0, 255, 0));
      }
      // Drawn last and on the same pixels as the green frame, so red hides green under the cursor.
      // It stands outside the entry check, which keeps the cursor visible on an empty roster.
      if (cursor == cell) DrawCellFrame(x, y, kit::MakeColour(255, 0, 0));
    }
  }
}

void COrganize::DrawPartyRow() const {
  for (int k = 0; k < kPartySize; ++k) {
    // An empty slot holds -1, for which FindCharacter returns nullptr, so its place stays blank.
    const CharactorData* chara = FindCharacter(state_, state_.party[static_cast<std::size_t>(k)]);
    if (chara == nullptr) continue;
    const int x = kPartyRowX + cellSize * k;
    kit::DrawImageStretched(x, kPartyRowY, x + kPartyPictureSize, kPartyRowY + kPartyPictureSize,
                            chara->portrait, 1);
  }
}

void COrganize::DrawHints() const {
  if (page > 0) kit::DrawText(0, 130, "←", White());
  if (page < lastPage) kit::DrawText(cellSize * columns + kGridLeft, 130, "→", White());
  const kit::Colour red = kit::MakeColour(255, 0, 0);
  // The same test that decides whether X may leave, so the reminder shows exactly while leaving is
  // refused.
  if (!PartyIsFull(state_)) kit::DrawText(50, 442, "四人で出撃しよう", red);
  kit::DrawText(50, 462, "Cキーで画像を拡大表示", red);
}
