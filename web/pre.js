// Runs before the game's main(): the save folder on the browser's persistent
// storage (IndexedDB), read back before the game opens its save, and the copy
// out that the game asks for after each committed write.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('upshift-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('upshift: the saved game could not be read from browser storage: ' + err);
    removeRunDependency('upshift-save');
  });
});

(function () {
  var syncing = false, again = false;
  Module.upshiftSyncSave = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('upshift: the game could not be saved to browser storage: ' + err);
      Module.upshiftSaveSynced = (Module.upshiftSaveSynced || 0) + 1;
      if (again) { again = false; Module.upshiftSyncSave(); }
    });
  };
})();
