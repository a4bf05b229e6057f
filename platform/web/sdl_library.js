// What SDL2's JavaScript calls from Emscripten's library without naming it as
// a dependency (Emscripten's own SDL2 port adds them to every link): the sound
// device resumes its audio context on the first key, and its callbacks go
// through dynCall. The kit calls this no-op once, which brings them along.
mergeInto(LibraryManager['library'], {
  velmaria_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  velmaria_sdl_helpers: function() {},
});
