/*
 * Fills the music slots and the effect list from the fixed tables, and changes tracks by stopping
 * every slot before looping one. Effects are appended, so loading again without
 * CSe_Controller::Clear would leave duplicates in the list.
 */
#include "audio/sound_tables.h"

#include "app/game_state.h"
#include "audio/se_controller.h"
#include "platform/kit.h"

namespace {

// Every sound may sound this many times over itself.
constexpr int kPlayBuffers = 3;

}  // namespace

void LoadAudio(GameState& state) {
  for (std::size_t slot = 0; slot < kMusicTracks.size(); ++slot) {
    const int handle = kit::LoadSound(kMusicTracks[slot].path, kPlayBuffers, -1);
    state.bgmHandles[slot] = handle;
    kit::SetSoundLoopPoint(kMusicTracks[slot].loopMilliseconds, handle);
  }
  for (const SoundEffectFile& effect : kSoundEffects) {
    CSe_Controller::Add(effect.name, kit::LoadSound(effect.path, kPlayBuffers, -1));
  }
}

void SwitchBgm(GameState& state, int slot) {
  for (const int handle : state.bgmHandles) kit::StopSound(handle);
  // Checked only after the stopping, so slot -1 silences the music.
  if (slot < 0 || slot >= static_cast<int>(state.bgmHandles.size())) return;
  kit::PlaySound(state.bgmHandles[static_cast<std::size_t>(slot)], kit::kPlayLoop, 1);
}
