// What an action does: the amount formula, the floating numbers' motion and
// the conversions the battle arithmetic relies on.
#pragma once

struct CBattleChara;
struct CSpell;

// The damage (or, for a "heal" spell, the heal) that `actor` deals to
// `target` with `spell`. Draws two random numbers, the physical factor first.
int ComputeAmount(const CBattleChara& actor, const CBattleChara& target, const CSpell& spell);

// A float or double truncated toward zero, held within the range of int (a
// value past it, or not a number, would make the conversion undefined).
int TruncateToInt(double value);
