#include "audio/se_controller.h"

#include "platform/kit.h"

std::list<std::unique_ptr<CSe_Controller::SE>>& CSe_Controller::List() {
  static std::list<std::unique_ptr<SE>> effects;
  return effects;
}

void CSe_Controller::Add(const std::string& name, int handle) {
  List().push_back(std::make_unique<SE>(SE{name, handle}));
}

void CSe_Controller::Play(std::string_view name) {
  for (const auto& effect : List()) {
    if (effect->name != name) continue;
    // Stopping first makes a repeated request restart the clip instead of
    // layering it over itself.
    kit::StopSound(effect->handle);
    kit::PlaySound(effect->handle, kit::kPlayBackground, 1);
    return;
  }
}

const std::list<std::unique_ptr<CSe_Controller::SE>>& CSe_Controller::Effects() { return List(); }

void CSe_Controller::Clear() { List().clear(); }
