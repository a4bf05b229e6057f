#include "tools/state_json.h"

#include <sstream>

#include "app/game_state.h"

std::string GameStateToJson(const GameState& state, unsigned long long framesRun) {
  std::ostringstream out;
  out << "{\n";
  out << "  \"framesRun\": " << framesRun << ",\n";
  out << "  \"sceneId\": " << state.sceneId << ",\n";
  out << "  \"money\": " << state.money << ",\n";
  out << "  \"bestStreak\": " << state.bestStreak << ",\n";
  out << "  \"party\": [";
  for (std::size_t i = 0; i < state.party.size(); ++i) out << (i ? ", " : "") << state.party[i];
  out << "],\n";
  out << "  \"roster\": [";
  for (std::size_t i = 0; i < state.roster.size(); ++i) {
    const CMember& member = state.roster[i];
    out << (i ? ",\n    " : "\n    ") << "{\"charaIndex\": " << member.charaIndex
        << ", \"inParty\": " << (member.inParty ? "true" : "false") << ", \"rarity\": " << member.rarity << "}";
  }
  out << (state.roster.empty() ? "]" : "\n  ]") << ",\n";
  out << "  \"characterCount\": " << state.characters.size() << ",\n";
  out << "  \"enemyCount\": " << state.enemies.size() << ",\n";
  out << "  \"spellCount\": " << state.spellTable.size() << ",\n";
  out << "  \"stageCount\": " << state.stageTable.size() << "\n";
  out << "}\n";
  return out.str();
}
