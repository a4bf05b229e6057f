/*
 * Builds a fresh combatant from a master record: the record's hp and sp fill both the current
 * values and the maxima, its portrait becomes the image, and buffs, action and target keep their
 * defaults.
 */
#include "battle/battle_chara.h"

#include "data/charactor_data.h"

CBattleChara MakeBattleChara(const CharactorData& record, int x, int y, bool isEnemy) {
  CBattleChara chara;
  chara.isEnemy = isEnemy;
  chara.name = record.name;
  chara.maxHp = record.hp;
  chara.hp = record.hp;
  chara.sp = record.sp;
  chara.maxSp = record.sp;
  chara.attack = record.attack;
  chara.defence = record.defence;
  chara.magic = record.magic;
  chara.spirit = record.spirit;
  chara.speed = record.speed;
  chara.luck = record.luck;
  chara.spells = record.spells;
  chara.weakness = record.weakness;
  chara.image = record.portrait;
  chara.x = x;
  chara.y = y;
  return chara;
}
