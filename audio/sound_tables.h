// The game's sound tables: the three music tracks with their loop
// positions, the fourteen named effects, their loading at start-up and the
// switching of the music.
#pragma once

#include <array>

struct GameState;

// Music slots of GameState::bgmHandles that hold a track.
constexpr int kBgmBattle = 0;    // ordinary battles
constexpr int kBgmLastWave = 1;  // the last wave of a stage
constexpr int kBgmMenu = 2;      // start-up, title and every home screen

struct MusicTrack {
  const char* path;
  int loopMilliseconds;  // where each pass after the first resumes
};
inline constexpr std::array<MusicTrack, 3> kMusicTracks{{
    {"file/audio/battle1.ogg", 5333},
    {"file/audio/battle2.ogg", 5333},
    {"file/audio/menu.ogg", 1059},
}};

struct SoundEffectFile {
  const char* name;
  const char* path;
};
inline constexpr std::array<SoundEffectFile, 14> kSoundEffects{{
    {"punch", "file/audio/se/punch.wav"},
    {"sord", "file/audio/se/sord.wav"},
    {"dark", "file/audio/se/dark.wav"},
    {"light", "file/audio/se/light.wav"},
    {"fire", "file/audio/se/fire.wav"},
    {"ice", "file/audio/se/ice.wav"},
    {"thunder", "file/audio/se/thunder.wav"},
    {"heal", "file/audio/se/heal.wav"},
    {"z", "file/audio/se/pin.mp3"},
    {"key", "file/audio/se/po.mp3"},
    {"x", "file/audio/se/pya.mp3"},
    {"gatya", "file/audio/se/syararan.mp3"},
    {"get", "file/audio/se/pirorin.mp3"},
    {"win", "file/audio/se/win.mp3"},
}};

// Loads the three tracks into slots 0 to 2 of bgmHandles with their loop
// positions, then registers the fourteen effects in table order. A file that
// fails to load leaves -1 in its slot or effect.
void LoadAudio(GameState& state);

// Stops all ten music slots, then loops the chosen slot from its start; so a
// track asked for while it plays starts over. A slot outside the table only
// stops the music.
void SwitchBgm(GameState& state, int slot);
