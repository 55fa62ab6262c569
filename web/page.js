// The page around the game: turns the query parameters into the game's options, opens the
// progress store (IndexedDB) before the game starts, keeps a second tab waiting, tells the
// player when progress cannot be kept, keeps the browser's own gestures off the game, and
// gives tests the game's report as window.hollowStacks.report().
'use strict';

(function () {
  const kDatabase = 'hollow-stacks';
  const kProgress = 'progress';  // key: the store's key, value: an integer
  const kDamaged = 'damaged';    // records set aside from a damaged progress store
  const kLockName = 'hollow-stacks-progress';
  const kMaxPixelRatio = 2;      // past this the drawn frame costs more than it shows

  const statusBox = document.getElementById('status');
  const canvas = document.getElementById('canvas');

  function setStatus(text) {
    statusBox.textContent = text;
    statusBox.style.display = text ? 'flex' : 'none';
  }

  function notice(text) {
    document.getElementById('notice-text').textContent = text;
    document.getElementById('notice').style.display = 'block';
    console.warn('hollow-stacks: ' + text);
  }
  document.getElementById('notice-close').addEventListener('click', () => {
    document.getElementById('notice').style.display = 'none';
  });

  // The options a browser run takes, as the desktop's command line has them. Values go to the
  // game's own option reader as separate arguments, which refuses bad ones with a message.
  function gameArguments(query) {
    const args = [];
    for (const name of ['seed', 'levels', 'dt']) {
      if (query.has(name)) args.push('--' + name, query.get(name));
    }
    if (query.has('bot') && query.get('bot') !== '0') args.push('--bot');
    // The report hook reads the game's event log, which the game keeps when a dump is asked for.
    args.push('--dump', '/tmp/hollow-stacks-report.json');
    return args;
  }

  // No scrolling, zooming, pull-to-refresh or long-press menu: every touch is the game's.
  function keepGesturesOff() {
    // The notice's button still takes its tap.
    const notice = document.getElementById('notice');
    const stop = (e) => { if (e.cancelable && !notice.contains(e.target)) e.preventDefault(); };
    for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick',
                        'contextmenu', 'selectstart']) {
      document.addEventListener(type, stop, { passive: false });
    }
  }

  function measureInsets(module) {
    const box = getComputedStyle(document.getElementById('insets'));
    const px = (v) => parseFloat(v) || 0;
    module.hsInsets = [px(box.paddingLeft), px(box.paddingBottom), px(box.paddingRight),
                       px(box.paddingTop)];
  }

  function isStoredValue(key, value) {
    return typeof key === 'string' && Number.isInteger(value) && value >= -2147483648 &&
           value <= 2147483647;
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function done(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = tx.onabort = () => reject(tx.error || new Error('the write was aborted'));
    });
  }

  // Opens the progress database and reads every value. A database whose records are not the
  // store's has them moved aside (never dropped) and starts empty; one that cannot be opened
  // leaves a store for this visit only. Either way the player is told and the game plays.
  async function openStore() {
    const store = {
      state: 0, message: '', entries: [], db: null, error: null, pending: 0, committed: 0,
      write(pairs) {
        if (!this.db) return true;  // unavailable: kept for this visit, as the player was told
        try {
          const tx = this.db.transaction(kProgress, 'readwrite', { durability: 'strict' });
          const os = tx.objectStore(kProgress);
          for (const [key, value] of pairs) os.put(value, key);
          this.pending++;
          tx.oncomplete = () => { this.pending--; this.committed++; };
          tx.onerror = tx.onabort = () => {
            this.pending--;
            this.error = 'progress could not be saved: ' +
                         ((tx.error && tx.error.message) || 'the browser refused the write');
            notice('Your progress could not be saved (' +
                   ((tx.error && tx.error.message) || 'the browser refused it') + ').');
          };
          if (tx.commit) tx.commit();
          return true;
        } catch (e) {
          this.error = 'progress could not be saved: ' + e.message;
          return false;
        }
      },
    };
    let db;
    try {
      if (!window.indexedDB) throw new Error('this browser has no IndexedDB');
      const open = indexedDB.open(kDatabase, 1);
      open.onupgradeneeded = () => {
        const d = open.result;
        if (!d.objectStoreNames.contains(kProgress)) d.createObjectStore(kProgress);
        if (!d.objectStoreNames.contains(kDamaged)) d.createObjectStore(kDamaged);
      };
      db = await request(open);
    } catch (e) {
      store.state = 3;
      store.message = 'progress store unavailable: ' + (e && e.message ? e.message : e);
      notice('Progress cannot be kept in this browser (' + (e && e.message ? e.message : e) +
             '). The game plays, but nothing it stores outlasts this page.');
      return store;
    }
    try {
      const tx = db.transaction(kProgress, 'readonly');
      const os = tx.objectStore(kProgress);
      const [keys, values] = await Promise.all([request(os.getAllKeys()), request(os.getAll())]);
      const bad = keys.some((k, i) => !isStoredValue(k, values[i]));
      if (bad) {
        // As the desktop moves a damaged file aside: every record is kept under the time it
        // was set aside, and the store starts anew.
        const at = new Date().toISOString();
        const move = db.transaction([kProgress, kDamaged], 'readwrite', { durability: 'strict' });
        keys.forEach((k, i) => move.objectStore(kDamaged).put(values[i], at + ' ' + String(k)));
        move.objectStore(kProgress).clear();
        await done(move);
        store.state = 2;
        store.message = 'progress store damaged: its records were set aside (' + at +
                        ') and a new store was made';
        notice('Your saved progress was damaged. It was set aside, and the game starts anew.');
      } else {
        store.state = keys.length ? 0 : 1;
        store.entries = keys.map((k, i) => [k, values[i]]);
      }
      store.db = db;
    } catch (e) {
      store.state = 3;
      store.message = 'progress store unavailable: ' + (e && e.message ? e.message : e);
      notice('Progress cannot be kept in this browser (' + (e && e.message ? e.message : e) +
             '). The game plays, but nothing it stores outlasts this page.');
    }
    // Asks the browser not to clear the store under storage pressure, where it allows that.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    return store;
  }

  // One tab plays at a time, as one desktop process does: another waits until it closes.
  function holdTheOnlyTab(start) {
    if (!navigator.locks) return start();
    navigator.locks.request(kLockName, { ifAvailable: true }, (lock) => {
      if (lock) return start().then(() => new Promise(() => {}));
      setStatus('Hollow Stacks is already open in another tab. It starts here when that one closes.');
      hollowStacks.waiting = true;
      return navigator.locks.request(kLockName, () => {
        hollowStacks.waiting = false;
        return start().then(() => new Promise(() => {}));
      });
    });
  }

  const hollowStacks = {
    ready: false,     // the game has handed its frames to the browser
    waiting: false,   // another tab holds the game
    exitCode: null,   // set when the game refused to start
    store: null,
    log: [],
    // The game's report (the keys of the desktop's --dump), or null before the level runs.
    report() {
      if (!this.ready || !window.Module || !Module._hs_report) return null;
      return JSON.parse(Module.UTF8ToString(Module._hs_report()));
    },
  };
  window.hollowStacks = hollowStacks;

  async function start() {
    setStatus('Loading…');
    const store = await openStore();
    hollowStacks.store = store;
    const query = new URLSearchParams(location.search);
    const module = {
      canvas,
      arguments: gameArguments(query),
      hsStore: store,
      hsMaxPixelRatio: kMaxPixelRatio,
      print: (text) => { hollowStacks.log.push(text); console.log(text); },
      printErr: (text) => { hollowStacks.log.push(text); console.warn(text); },
      onRuntimeInitialized: () => {
        setStatus('');
        // main() runs next; the game is ready once it has handed its frames over.
        requestAnimationFrame(() => { hollowStacks.ready = hollowStacks.exitCode === null; });
      },
      onExit: (code) => {
        hollowStacks.exitCode = code;
        if (code !== 0) setStatus('The game could not start: ' + hollowStacks.log.slice(-1)[0]);
      },
      noExitRuntime: true,
    };
    measureInsets(module);
    window.addEventListener('resize', () => measureInsets(module));
    window.Module = module;
    await new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'hollow-stacks.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('hollow-stacks.js did not load'));
      document.body.appendChild(script);
    }).catch((e) => setStatus(e.message));
  }

  keepGesturesOff();
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline copy: ' + e));
  }
  holdTheOnlyTab(start);
})();
