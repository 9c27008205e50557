// The page around the game: loads its data files, gives it settings.ini from
// the browser's storage, shows its message boxes as modal dialogs, paces its
// frames, takes it full screen, and says when it has ended.
'use strict';

(function () {
  const settingsKey = 'settings.ini';
  const query = new URLSearchParams(location.search);
  // "?pace=unpaced" starts each frame at once instead of at the display's
  // next frame: for measuring how fast the game can run.
  const unpaced = query.get('pace') === 'unpaced';

  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const messageBox = document.getElementById('messageBox');
  const screen = document.getElementById('screen');

  // What the tests and the benchmark read: frames shown, the time the game's
  // code ran in them, the first frame's time since the page's start, the
  // boxes shown, and the exit code once the game has ended.
  const state = {
    frames: 0,
    busyMs: 0,
    firstFrameMs: null,
    boxes: [],
    openBox: null,
    exitCode: null,
    missingFiles: [],
    firstFrameImage: null,
  };
  let frameStarted = null;
  let frameCaptures = [];
  let fullScreenLeft = false;

  function setStatus(text) {
    status.textContent = text;
  }

  // --- frames -------------------------------------------------------------
  const channel = new MessageChannel();
  let channelWaiter = null;
  channel.port1.onmessage = () => {
    const wake = channelWaiter;
    channelWaiter = null;
    if (wake) wake();
  };

  function nextFrame() {
    const now = performance.now();
    if (frameStarted !== null) state.busyMs += now - frameStarted;
    state.frames += 1;
    if (state.firstFrameMs === null) {
      state.firstFrameMs = now;
      setStatus('');
      // A test page asks for the first frame before the game starts.
      if (window.gameKeepsFirstFrame) state.firstFrameImage = canvas.toDataURL('image/png');
    }
    // The frame just drawn is still in the canvas's drawing buffer only
    // until this task ends.
    if (frameCaptures.length > 0) {
      const captures = frameCaptures;
      frameCaptures = [];
      const image = canvas.toDataURL('image/png');
      for (const resolve of captures) resolve(image);
    }
    return new Promise((resolve) => {
      const wake = () => {
        frameStarted = performance.now();
        resolve();
      };
      if (unpaced) {
        channelWaiter = wake;
        channel.port2.postMessage(0);
      } else {
        requestAnimationFrame(wake);
      }
    });
  }

  // --- message boxes --------------------------------------------------------
  const iconGlyphs = { error: '\u26d4', warning: '\u26a0', question: '?', information: 'i', '': '' };

  function showDialog(caption, text, icon, buttonLines, escapeId) {
    const buttons = buttonLines.split('\n').filter((line) => line.length > 0).map((line) => {
      const colon = line.indexOf(':');
      return { id: Number(line.slice(0, colon)), text: line.slice(colon + 1) };
    });
    document.getElementById('messageBoxCaption').textContent = caption;
    document.getElementById('messageBoxIcon').textContent = iconGlyphs[icon] || '';
    document.getElementById('messageBoxBody').textContent = text;
    const row = document.getElementById('messageBoxButtons');
    row.replaceChildren();
    const box = { caption, text, icon, buttons: buttons.map((button) => button.text), answer: null };
    state.boxes.push(box);
    state.openBox = box;
    return new Promise((resolve) => {
      const answer = (id) => {
        messageBox.oncancel = null;
        messageBox.close();
        box.answer = id;
        state.openBox = null;
        canvas.focus();
        resolve(id);
      };
      for (const button of buttons) {
        const element = document.createElement('button');
        element.type = 'button';
        element.textContent = button.text;
        element.addEventListener('click', () => answer(button.id));
        row.appendChild(element);
      }
      // Escape answers only where the box lets it (an OK box); a Yes/No
      // question stays until a button is chosen.
      messageBox.oncancel = (event) => {
        event.preventDefault();
        if (escapeId !== 0) answer(escapeId);
      };
      messageBox.showModal();
      if (row.firstChild) row.firstChild.focus();
    });
  }

  // Keys pressed while a box or the settings are open, or typed into the
  // page's own fields, are not the game's. Releases still reach it, so that
  // a key held when the box opened is not left down.
  function isForThePage(event) {
    if (messageBox.open || document.getElementById('settingsDialog').open) return true;
    const target = event.target;
    return target instanceof HTMLElement && target.closest('input, textarea, select, button') !== null;
  }
  for (const type of ['keydown', 'keypress']) {
    window.addEventListener(type, (event) => {
      if (isForThePage(event)) event.stopImmediatePropagation();
    }, true);
  }

  // --- full screen ----------------------------------------------------------
  // The button shows the canvas full screen, scaled by the browser to the
  // largest size that keeps its shape, between black bars. A game set to full
  // screen asks for it itself (SDL), and it comes at the first key or click,
  // as browsers allow; then the canvas covers the screen at its pixel size and
  // the game scales its picture into it. Leaving full screen (the browser
  // keeps Escape for that) makes a full-screen game's device lost; the game
  // resets it and goes on in the page.
  document.getElementById('fullScreenButton').addEventListener('click', () => {
    if (!document.fullscreenElement) {
      screen.requestFullscreen().then(() => canvas.focus(),
        (error) => setStatus('Full screen was refused: ' + error.message));
    }
  });
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement) fullScreenLeft = true;
  });

  function takeFullScreenLeft() {
    const left = fullScreenLeft;
    fullScreenLeft = false;
    return left;
  }

  // --- settings ---------------------------------------------------------------
  function storedSettings() {
    try {
      return localStorage.getItem(settingsKey);
    } catch (error) {
      return null;
    }
  }

  const settingsDialog = document.getElementById('settingsDialog');
  const settingsText = document.getElementById('settingsText');
  const settingsResolution = document.getElementById('settingsResolution');
  const settingsFullScreen = document.getElementById('settingsFullScreen');
  const defaultSettings = 'width = 640\nheight = 480\nfullscreen = false\n';

  function setSettingLine(text, name, value) {
    const line = new RegExp('^\\s*' + name + '\\s*=.*$', 'm');
    const wanted = name + ' = ' + value;
    return line.test(text) ? text.replace(line, wanted) : text.replace(/\n?$/, '\n') + wanted + '\n';
  }

  settingsResolution.addEventListener('change', () => {
    if (!settingsResolution.value) return;
    const [width, height] = settingsResolution.value.split('x');
    settingsText.value = setSettingLine(setSettingLine(settingsText.value, 'width', width), 'height', height);
  });
  settingsFullScreen.addEventListener('change', () => {
    settingsText.value = setSettingLine(settingsText.value, 'fullscreen', settingsFullScreen.checked);
  });
  document.getElementById('settingsButton').addEventListener('click', () => {
    settingsText.value = storedSettings() ?? defaultSettings;
    settingsResolution.value = '';
    settingsFullScreen.checked = /^\s*fullscreen\s*=\s*true\b/m.test(settingsText.value);
    settingsDialog.showModal();
  });
  document.getElementById('settingsDefaults').addEventListener('click', () => {
    localStorage.removeItem(settingsKey);
    location.reload();
  });
  settingsDialog.addEventListener('close', () => {
    if (settingsDialog.returnValue === 'save') {
      localStorage.setItem(settingsKey, settingsText.value);
      location.reload();
    } else {
      canvas.focus();
    }
  });

  // --- the data files ---------------------------------------------------------
  // data/files.json lists the data folder; each file is fetched on its own, so
  // the folder can be served as it is. A file that cannot be fetched is left
  // out, and the game shows the box it shows for a missing file.
  async function loadData() {
    const listing = await fetch('data/files.json');
    if (!listing.ok) throw new Error('data/files.json: ' + listing.status);
    const names = await listing.json();
    Module.FS.mkdir('/data');
    await Promise.all(names.map(async (name) => {
      const response = await fetch('data/' + name);
      if (!response.ok) {
        state.missingFiles.push(name);
        console.warn('data/' + name + ': ' + response.status + ', left out');
        return;
      }
      Module.FS.writeFile('/data/' + name, new Uint8Array(await response.arrayBuffer()));
    }));
    const settings = storedSettings();
    if (settings !== null) Module.FS.writeFile('/settings.ini', settings);
  }

  // --- the game's end ---------------------------------------------------------
  function ended(code) {
    if (state.exitCode !== null) return;
    // The exit status keeps the low 8 bits, as on the desktop.
    state.exitCode = code & 0xff;
    document.body.dataset.exitCode = String(state.exitCode);
    setStatus('The game has ended (exit code ' + state.exitCode + '). Reload the page to play again.');
  }

  window.Module = {
    canvas,
    gamePage: {
      nextFrame,
      showDialog,
      takeFullScreenLeft,
      state,
      // The next frame the game presents, as a PNG data URL.
      captureNextFrame: () => new Promise((resolve) => frameCaptures.push(resolve)),
    },
    preRun: [() => {
      Module.addRunDependency('data');
      loadData().then(() => Module.removeRunDependency('data'), (error) => {
        setStatus('The data could not be loaded: ' + error.message);
      });
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onExit: ended,
    onAbort: (what) => {
      setStatus('The game stopped: ' + what);
      ended(255);
    },
  };
  window.gamePage = window.Module.gamePage;
})();
