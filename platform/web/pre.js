// The page's start, before the game's main: the save folder in the browser's
// persistent storage (IndexedDB), read back before the game looks for its
// save, with the data package linked into it as "file", the way the desktop
// launcher links the installed data into the player's folder.
//
// The saves' folder is /velmaria, the game's working folder; the package's
// files are under /data/file. Module.velmariaSaves counts the writes to the
// storage: the kit waits for each before a save counts as made.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var folder = '/velmaria';
  var link = folder + '/file';
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  // The data package is the page's, not the player's: it is never written
  // to the storage, nor removed when the storage is read back.
  var localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = function(mount, callback) {
    localSet(mount, function(error, set) {
      if (!error) {
        Object.keys(set.entries).forEach(function(path) {
          if (path === link || path.indexOf(link + '/') === 0) delete set.entries[path];
        });
      }
      callback(error, set);
    });
  };
  addRunDependency('velmaria-saves');
  FS.syncfs(true, function(error) {
    if (error) console.warn('Velmaria: the browser storage could not be read: ' + error);
    try {
      FS.symlink('/data/file', link);
    } catch (e) {
      console.warn('Velmaria: cannot link the data package: ' + e);
    }
    FS.chdir(folder);
    removeRunDependency('velmaria-saves');
  });
});

// Writes of the save folder to the storage, one after another. Each has a
// ticket; the kit asks for its ticket's outcome while the game waits.
Module['velmariaSaves'] = {
  requested: 0,
  finished: 0,
  failed: {},
  queue: Promise.resolve(),
  begin: function() {
    var saves = this;
    var ticket = ++saves.requested;
    saves.queue = saves.queue.then(function() {
      return new Promise(function(resolve) {
        FS.syncfs(false, function(error) {
          if (error) {
            saves.failed[ticket] = true;
            console.warn('Velmaria: the save could not be written to the browser storage: ' + error);
          }
          saves.finished = ticket;
          resolve();
        });
      });
    });
    return ticket;
  },
  // 0 while the write runs, 1 when it is in the storage, -1 when it failed.
  outcome: function(ticket) {
    if (this.finished < ticket) return 0;
    return this.failed[ticket] ? -1 : 1;
  },
};
