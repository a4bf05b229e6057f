// Spells (every battle action, the basic attack included) and the effect
// animations drawn while they are used.
#pragma once

#include <array>
#include <string>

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
