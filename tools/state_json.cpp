/*
 * Builds the state dump as JSON text by streaming the punctuation and fields in a fixed order.
 * Numbers go straight into the stream, while names pass through JsonText for conversion and
 * escaping. The battle object comes last and is optional, so the comma after the preceding field
 * is left to the branch that decides on it.
 */
#include "tools/state_json.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_state.h"
#include "battle/battle_main.h"
#include "platform/text/cp932.h"

namespace {

// A game text (CP932 bytes, as players wrote it in the data) as a quoted
// JSON string in UTF-8, with quotes, backslashes and control bytes escaped.
std::string JsonText(const std::string& cp932) {
  return nlohmann::json(kit::detail::Cp932ToUtf8(cp932))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes no comma before or after itself; the caller must end the previous field first and close
// the outer object afterwards.
void WriteBattle(std::ostringstream& out, const CBattleMain& battle) {
  out << "  \"battle\": {\n";
  out << "    \"phase\": " << battle.phase << ",\n";
  out << "    \"wins\": " << battle.wins << ",\n";
  out << "    \"stageIndex\": " << battle.stageIndex << ",\n";
  out << "    \"combatants\": [";
  for (std::size_t i = 0; i < battle.combatants.size(); ++i) {
    const CBattleChara& chara = *battle.combatants[i];
    // The separator goes before each entry but the first, so no comma trails the last one.
    out << (i ? ",\n      " : "\n      ") << "{\"name\": " << JsonText(chara.name)
        << ", \"isEnemy\": " << (chara.isEnemy ? "true" : "false") << ", \"hp\": " << chara.hp
        << ", \"maxHp\": " << chara.maxHp << ", \"sp\": " << chara.sp << ", \"x\": " << chara.x
        << ", \"y\": " << chara.y << ", \"attackBuff\": " << chara.attackBuff
        << ", \"defenceBuff\": " << chara.defenceBuff << ", \"magicBuff\": " << chara.magicBuff
        << ", \"spiritBuff\": " << chara.spiritBuff << ", \"speedBuff\": " << chara.speedBuff
        << ", \"luckBuff\": " << chara.luckBuff << "}";
  }
  // An empty list closes on the same line, as [].
  out << (battle.combatants.empty() ? "]" : "\n    ]") << "\n";
  out << "  }\n";
}

}  // namespace

std::string GameStateToJson(const GameState& state, unsigned long long framesRun, const CBattleMain* battle) {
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
        << ", \"inParty\": " << (member.inParty ? "true" : "false") << ", \"rarity\": " << member.rarity
        << "}";
  }
  out << (state.roster.empty() ? "]" : "\n  ]") << ",\n";
  out << "  \"characterCount\": " << state.characters.size() << ",\n";
  out << "  \"enemyCount\": " << state.enemies.size() << ",\n";
  out << "  \"spellCount\": " << state.spellTable.size() << ",\n";
  out << "  \"stageCount\": " << state.stageTable.size();
  // The headless runner's frame hook passes its battle pointer whatever scene is showing, so a
  // non-null pointer alone does not mean a battle is running; the scene id has to agree.
  if (battle != nullptr && state.sceneId == kSceneBattle) {
    out << ",\n";
    WriteBattle(out, *battle);
  } else {
    out << "\n";
  }
  out << "}\n";
  return out.str();
}
