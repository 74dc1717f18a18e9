// SPDX-License-Identifier: MIT
// The page around the programs: starts wordproc or fontedit (compiled to WebAssembly), gives
// their web back end what it draws on and sounds with (Module.oruvel), keeps the current
// directory in the browser's storage, and offers the two file controls.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const program = params.get('program') === 'fontedit' ? 'fontedit' : 'wordproc';
  const home = '/home/web_user';  // the programs' current directory, kept in IndexedDB
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const messageLine = document.getElementById('message');
  const fileList = document.getElementById('files');

  document.getElementById('to-' + program).className = 'here';

  function say(text, problem) {
    messageLine.textContent = text;
    messageLine.className = problem ? 'problem' : '';
  }
  function sayMore(text, problem) {
    messageLine.textContent += (messageLine.textContent ? '\n' : '') + text;
    if (problem) messageLine.className = 'problem';
  }

  // The platform's options, from the page's address: ?printer=png:pages gives
  // --printer=png:pages. What needs the host the browser hides is told and left out, so
  // that everything else still works.
  const args = ['--backend=web', '--data-dir=/oruvel'];
  for (const [name, value] of params) {
    if (name === 'program') continue;
    if (name === 'drive') {
      sayMore('--drive=' + value + ': a browser has no host directories to map; drive C: is ' +
              'the files kept in this browser.', true);
      continue;
    }
    if (name === 'printer' && value.startsWith('pipe:')) {
      sayMore('--printer=' + value + ': a browser cannot run a print command; printouts are ' +
              'offered as PDF downloads instead.', true);
      continue;
    }
    args.push('--' + name + (value === '' ? '' : '=' + value));
  }

  // The picture at the largest whole scale of 640 x 480 that fits, centred, as the window
  // shows it.
  let pictureWidth = 640, pictureHeight = 400;
  function fit() {
    const stage = document.getElementById('stage');
    const scale = Math.max(1, Math.floor(Math.min(stage.clientWidth / 640,
                                                   stage.clientHeight / 480)));
    canvas.style.width = pictureWidth * scale + 'px';
    canvas.style.height = pictureHeight * scale + 'px';
  }
  window.addEventListener('resize', fit);

  // --- The files of the current directory, kept in IndexedDB ----------------------------
  let lastSignature = '';
  let syncing = null;
  function signature() {
    const parts = [];
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path);
        else parts.push(path + ':' + st.size + ':' + st.mtime.getTime());
      }
    };
    try { walk(home); } catch (e) { return lastSignature; }
    return parts.join('\n');
  }
  // Writes what changed to the browser's storage; resolves when it is there.
  function persist() {
    const now = signature();
    if (now === lastSignature) return syncing || Promise.resolve();
    lastSignature = now;
    const previous = syncing || Promise.resolve();
    syncing = previous.then(() => new Promise((resolve) => {
      FS.syncfs(false, (err) => {
        if (err) sayMore('The files could not be kept in this browser: ' + err, true);
        resolve();
      });
    }));
    refreshFileList();
    return syncing;
  }
  // A C string argument for the program's exports, freed after the call.
  function withCString(text, call) {
    const bytes = lengthBytesUTF8(text) + 1;
    const p = _malloc(bytes);
    stringToUTF8(text, p, bytes);
    try { return call(p); } finally { _free(p); }
  }
  // A file's name as the user's computer knows it (the programs spell Tamil names in glyph
  // codes), and back; as it is while the program is not running.
  function shownName(hostName) {
    if (!running) return hostName;
    return withCString(hostName, (p) => UTF8ToString(_oruvel_web_shown_name(p)));
  }
  function hostName(shown) {
    if (!running) return shown;
    return withCString(shown, (p) => UTF8ToString(_oruvel_web_host_name(p)));
  }
  function refreshFileList() {
    const chosen = fileList.value;
    fileList.textContent = '';
    let names = [];
    try {
      names = FS.readdir(home).filter((n) => !n.startsWith('.') &&
                                              FS.isFile(FS.stat(home + '/' + n).mode));
    } catch (e) { /* not mounted yet */ }
    names.sort();
    for (const n of names) {
      const option = document.createElement('option');
      option.value = n;
      option.textContent = shownName(n);
      fileList.appendChild(option);
    }
    if (names.includes(chosen)) fileList.value = chosen;
  }
  // Hands the file at path (of the programs' file system) to the browser as a download.
  function download(path) {
    const name = path.substring(path.lastIndexOf('/') + 1);
    let data;
    try {
      data = FS.readFile(path);
    } catch (e) {
      sayMore('The file ' + shownName(name) + ' cannot be read.', true);
      return;
    }
    const type = name.toLowerCase().endsWith('.pdf') ? 'application/pdf'
                                                     : 'application/octet-stream';
    const url = URL.createObjectURL(new Blob([data], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = shownName(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  fileList.addEventListener('focus', refreshFileList);
  document.getElementById('download').addEventListener('click', () => {
    if (fileList.value) download(home + '/' + fileList.value);
    canvas.focus();
  });
  document.getElementById('upload').addEventListener('change', async (e) => {
    const input = e.target;
    for (const file of input.files) {
      const data = new Uint8Array(await file.arrayBuffer());
      // A name is a name of this directory, nothing else.
      const name = hostName(file.name.replace(/[\/\0]/g, '_'));
      FS.writeFile(home + '/' + name, data);
      sayMore('Opened into the current directory: ' + shownName(name));
    }
    input.value = '';
    await persist();
    canvas.focus();
  });

  // --- What the web back end calls -----------------------------------------------------
  let wake = null;
  let keyDownMs = null;
  document.addEventListener('keydown', () => { keyDownMs = performance.now(); }, true);
  let audio = null, oscillator = null, gain = null, toneWanted = 0;
  const oruvel = {
    frames: 0,
    keyToFrameMs: [],
    // Draws the rectangle rgba (rw x rh) at (x, y) of the w x h picture.
    draw(rgba, w, h, x, y, rw, rh) {
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        pictureWidth = w;
        pictureHeight = h;
        fit();
      }
      ctx.putImageData(new ImageData(new Uint8ClampedArray(rgba), rw, rh), x, y);
      ++oruvel.frames;
      oruvel.lastFrameMs = performance.now();
      if (oruvel.firstFrameMs === undefined) oruvel.firstFrameMs = oruvel.lastFrameMs;
      // How long the last key took to show (for the benchmark).
      if (keyDownMs !== null) {
        oruvel.keyToFrameMs.push(oruvel.lastFrameMs - keyDownMs);
        keyDownMs = null;
      }
    },
    sleep(ms, wakeOnInput) {
      if (wakeOnInput && ms !== 0) persist();
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (ms >= 0) timer = setTimeout(done, ms);
        if (wakeOnInput) wake = done;
      });
    },
    wake() {
      if (wake) wake();
    },
    // Browsers let a page sound only after the user has done something on it.
    userGesture() {
      if (!audio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio = new Context();
        oscillator = audio.createOscillator();
        oscillator.type = 'square';
        gain = audio.createGain();
        gain.gain.value = 0;
        oscillator.connect(gain).connect(audio.destination);
        oscillator.start();
        oruvel.tone(toneWanted);
      }
      if (audio.state === 'suspended') audio.resume();
    },
    tone(freq) {
      toneWanted = freq;
      if (!audio) return;
      const t = audio.currentTime;
      if (freq > 0) oscillator.frequency.setValueAtTime(freq, t);
      // A short fade, so that tones start and stop without a click.
      gain.gain.setTargetAtTime(freq > 0 ? 0.18 : 0, t, 0.001);
    },
    clipboardPut(text) {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(() =>
          sayMore('The browser did not let the copy reach its clipboard.', true));
      }
    },
    offerFile(path) {
      const name = path.substring(path.lastIndexOf('/') + 1);
      persist();
      say('');
      const a = document.createElement('a');
      a.textContent = 'Download the printout ' + shownName(name);
      a.href = '#';
      a.addEventListener('click', (e) => {
        e.preventDefault();
        download(path);
        canvas.focus();
      });
      messageLine.appendChild(a);
      if (name.toLowerCase().endsWith('.pdf')) download(path);
    },
    problem(text) {
      sayMore(text, true);
    },
    ended() {
      running = false;
      persist();
      sayMore(program + ' has ended. Reload the page to start it again.');
    },
    persist,
  };

  let running = false;
  window.addEventListener('beforeunload', (e) => {
    if (!running) return;
    persist();
    e.preventDefault();
    e.returnValue = '';
  });
  document.addEventListener('paste', (e) => {
    if (!running) return;
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    e.preventDefault();
    if (!text) return;
    withCString(text, (p) => _oruvel_web_paste(p));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('mousedown', () => canvas.focus());

  window.Module = {
    arguments: args,
    oruvel,
    print: (text) => console.log(text),
    printErr: (text) => { console.warn(text); sayMore(text, true); },
    preRun: [() => {
      FS.mkdirTree(home);
      FS.mount(IDBFS, {}, home);
      FS.chdir(home);
      addRunDependency('stored-files');
      FS.syncfs(true, (err) => {
        if (err) sayMore('The files kept in this browser could not be read: ' + err, true);
        lastSignature = signature();
        refreshFileList();
        removeRunDependency('stored-files');
      });
    }],
    onRuntimeInitialized: () => { running = true; canvas.focus(); oruvel.startedMs = performance.now(); },
    onExit: () => { running = false; },
  };
  // Everything the page needs stays available offline once it has been loaded.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  fit();
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => say('The program ' + program + ' could not be loaded.', true);
  document.body.appendChild(script);
})();
