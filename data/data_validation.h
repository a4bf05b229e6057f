// The check of the game data at start-up. The game relies on its data being
// consistent (every enemy key and spell id names something, every wave has
// enemies, ...); rather than fail in the middle of a battle, it refuses to
// start and says what is wrong.
#pragma once

#include <string>
#include <vector>

struct GameState;

// Reads the data files again and checks them against the tables already
// loaded into `state` (characters, enemies, spells, stages): how the lines
// were read (as the line reader reports it: line ends, double-byte
// characters, over-long lines, NUL bytes), the cells of every row, the range
// of every number the battle computes with, and the names that tie the tables
// together. Returns one message per problem, each
// naming the file, the line where there is one, and the offending value, e.g.
//   file/enemyData.csv:7: spell "fiyre" names no spell in file/spellData.csv
//   file/enemyData.csv:9: defence 2147483647 is outside 0..9999
// and never the same message twice. Empty when the data is fit to play.
// Texts from the data stay CP932 bytes.
std::vector<std::string> ValidateGameData(const GameState& state);
