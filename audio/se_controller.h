// The named sound effects: scenes ask for an effect by its short name ("key",
// "z", "fire", ...) and it restarts from its beginning.
//
// The class holds no per-instance state; the effects live in one class-wide
// list, in registration order, filled once at start-up (LoadAudio) and kept
// until the program ends.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>

class CSe_Controller {
 public:
  struct SE {
    std::string name;  // compared byte for byte, case-sensitive
    int handle = -1;   // the kit's sound handle (-1 when the load failed)
  };

  // Appends an effect to the end of the list. Neither a repeated name nor a
  // failed load is refused: the first of two equal names always wins, and
  // a failed handle plays nothing.
  static void Add(const std::string& name, int handle);
  // Stops the first effect registered under exactly this name and plays it
  // once from the top, without waiting. An unknown name plays nothing.
  static void Play(std::string_view name);

  // The list in registration order.
  static const std::list<std::unique_ptr<SE>>& Effects();
  // Empties the list (tests that register their own effects).
  static void Clear();

 private:
  static std::list<std::unique_ptr<SE>>& List();
};
