// Spells (every battle action, the basic attack included) and the effect
// animations drawn while they are used.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CSpell {
  std::string name;
  std::string id;
  std::string description;
  int cost = 0;
  std::string element;
  float physicalRate = 0.0f;
  float magicRate = 0.0f;
  bool allTargets = false;
  std::string effectName;
  std::string soundName;
};

constexpr int kMaxSpriteFrames = 51;

struct CSprite {
  std::array<int, kMaxSpriteFrames> frames{};  // the first frameCount are used
  int frameCount = 0;
  std::string name;
};

// The spell table (file order) and the battle's effect animations (file order).
using SpellTable = std::vector<std::unique_ptr<CSpell>>;
using SpriteList = std::vector<std::unique_ptr<CSprite>>;

struct GameState;

// spellData.csv: name, id, cost, element, physicalRate, magicRate,
// allTargets, effectName, description, soundName. effect.csv: name, image
// file, frameCount.
constexpr int kSpellColumns = 10;
constexpr int kEffectColumns = 3;

// A spell from one row of spellData.csv; a short row gives what its cells
// hold (missing texts empty, missing numbers 0).
CSpell MakeSpell(const std::vector<std::string>& row);

// Appends a spell per row of "file/spellData.csv" (row 0 is the header).
void LoadSpells(SpellTable& spells);
// Appends an animation per row of "file/effect.csv" (row 0 is the header),
// its frames cut from "file/graphic/effect/" + the image file, 150 x 150
// pixels each, unless the image file is "none". frameCount is kept within
// 0 to 51, the room the record has.
void LoadSprites(SpriteList& sprites);

// The first spell whose id is `id` as a whole (case-sensitive); null when none is.
const CSpell* FindSpell(const SpellTable& spells, std::string_view id);
const CSpell* FindSpell(const GameState& state, std::string_view id);

// The cell of the spell icons for an element keyword: fire 1, ice 2, elec 3,
// light 4, dark 5, heal 6, buff 7, anything else 0.
int ElementIcon(std::string_view element);
