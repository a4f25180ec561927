// The page of labelhost serve. It draws what the server describes and sends what the person
// does; the component runs on the server's UI thread. Every text from the plant, the data server
// or the person is put in as text (textContent, value), never as markup; the sheet is SVG parsed
// as XML, which cannot run script, and the page's policy allows no inline script anyway.
'use strict';

const $ = (id) => document.getElementById(id);
let screen = null;          // the last screen the server described
const windows = new Map();  // window name -> {root, client, controls: Map(name -> control view), shape}
let focusing = false;       // the page itself is moving the focus: no action for it

// ---- sending ----

let sending = Promise.resolve();
// Actions go one after the other, in the order the person made them.
function send(action) {
  sending = sending.then(() => fetch('/action', {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(action),
    credentials: 'same-origin',
  }).then(async (r) => {
    if (!r.ok) $('notice').textContent = (await r.text()).trim();
  }).catch(() => { $('notice').textContent = 'The server cannot be reached.'; }));
  return sending;
}

function windowAction(window, action, control, value) {
  const a = {kind: 'window', window, action};
  if (control !== undefined && control !== '') a.control = control;
  if (value !== undefined) a.value = String(value);
  return send(a);
}

// A caption without its access-key markers: "&OK" shows "OK", "&&" an ampersand.
function shown(caption) {
  let out = '';
  for (let i = 0; i < caption.length; ++i) {
    if (caption[i] === '&' && i + 1 < caption.length) ++i;
    out += caption[i];
  }
  return out;
}

function el(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function place(e, c) {
  e.style.left = c.left + 'px';
  e.style.top = c.top + 'px';
  e.style.width = c.width + 'px';
  e.style.height = c.height + 'px';
}

// ---- the stream of changes ----

let stopped = false;
function connect() {
  const events = new EventSource('/events');
  events.addEventListener('open', () => {
    $('connection').textContent = 'live';
    $('lines').textContent = '';  // the server sends the whole transcript again
  });
  events.addEventListener('screen', (e) => draw(JSON.parse(e.data)));
  events.addEventListener('transcript', (e) => addLines(JSON.parse(e.data)));
  events.addEventListener('stopped', () => {
    stopped = true;
    $('connection').textContent = 'the server has stopped';
    events.close();
  });
  events.addEventListener('error', () => {
    $('connection').textContent = 'reconnecting';
    // A refused stream (too many pages open) is not retried by the browser itself.
    if (events.readyState === EventSource.CLOSED && !stopped) setTimeout(connect, 2000);
  });
}

const kMaxLines = 5000;
function addLines(lines) {
  const list = $('lines');
  const atEnd = list.scrollTop + list.clientHeight >= list.scrollHeight - 4;
  const add = document.createDocumentFragment();
  for (const line of lines) add.appendChild(el('li', line.startsWith('[') ? 'step' : '', line));
  list.appendChild(add);
  while (list.childElementCount > kMaxLines) list.firstElementChild.remove();
  if (atEnd) list.scrollTop = list.scrollHeight;
}

// ---- the screen ----

function draw(s) {
  screen = s;
  drawBar(s);
  drawSheet(s);
  drawTooltip(s);
  drawWindows(s);
  $('prompt').textContent = s.prompt;
  $('status').textContent = s.status;
  $('notice').textContent = s.notice;
  document.body.dataset.command = s.command;
  document.body.dataset.waiting = s.windows.some((w) => w.waiting) ? 'yes' : 'no';
}

function drawBar(s) {
  const docs = $('documents');
  const names = s.documents.map((d) => d.name).join('\n');
  if (docs.dataset.names !== names) {
    docs.textContent = '';
    for (const d of s.documents) docs.appendChild(el('option', '', d.name)).value = d.name;
    docs.dataset.names = names;
  }
  const active = s.documents.find((d) => d.active);
  if (active) docs.value = active.name;
  docs.disabled = s.windows.some((w) => w.waiting);

  const bar = $('commands');
  if (bar.childElementCount !== s.commands.length) {
    bar.textContent = '';
    for (const c of s.commands) {
      const b = bar.appendChild(el('button', '', c.caption));
      b.type = 'button';
      b.dataset.progId = c.progId;
      b.addEventListener('click', () => send({kind: 'start', progId: c.progId}));
    }
  }
  s.commands.forEach((c, i) => {
    const b = bar.children[i];
    b.disabled = !c.enabled;
    b.title = c.title;
    b.classList.toggle('live', c.progId === s.command);
  });
}

function drawSheet(s) {
  const sheet = $('sheet');
  if (!showAt(sheet, s.sheet)) return;
  if (sheet.dataset.svg === s.sheet.svg) return;
  const parsed = new DOMParser().parseFromString(s.sheet.svg, 'image/svg+xml');
  const svg = parsed.documentElement;
  sheet.textContent = '';
  if (svg.nodeName === 'svg') sheet.appendChild(document.importNode(svg, true));
  else sheet.textContent = 'The sheet cannot be drawn.';
  sheet.dataset.svg = s.sheet.svg;
}

function drawTooltip(s) {
  const tip = $('tooltip');
  if (showAt(tip, s.tooltip)) tip.textContent = s.tooltip.text;
}

// Puts an element at its place on the screen, or hides it when there is none; true when shown.
function showAt(e, at) {
  e.hidden = !at;
  if (at) {
    e.style.left = (at.left || 0) + 'px';
    e.style.top = (at.top || 0) + 'px';
  }
  return !!at;
}

// ---- the mouse on the sheet ----

const kDragStart = 4;  // pixels the pointer moves with the button down before it is a drag
let press = null;      // {x, y, button, dragging} while a button is down
let lastMove = 0, pendingMove = null;

function sheetPoint(e) {
  const svg = $('sheet').querySelector('svg');
  const r = svg.getBoundingClientRect();
  const w = Number(svg.getAttribute('width')) || r.width, h = Number(svg.getAttribute('height')) || r.height;
  return {x: (e.clientX - r.left) * w / r.width, y: (e.clientY - r.top) * h / r.height};
}

function shiftOf(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }
function buttonOf(e) { return e.button === 2 ? 2 : e.button === 1 ? 4 : 1; }

function mouse(event, p, extra) {
  return send(Object.assign({kind: 'mouse', event, x: p.x, y: p.y}, extra));
}

function band(from, to) {
  const b = $('band');
  if (!from) {
    b.hidden = true;
    return;
  }
  const sheet = $('sheet');
  b.hidden = false;
  b.style.left = (sheet.offsetLeft + Math.min(from.x, to.x)) + 'px';
  b.style.top = (sheet.offsetTop + Math.min(from.y, to.y)) + 'px';
  b.style.width = Math.abs(to.x - from.x) + 'px';
  b.style.height = Math.abs(to.y - from.y) + 'px';
}

function picking() { return screen && screen.picking; }

function setUpSheet() {
  const sheet = $('sheet');
  sheet.addEventListener('contextmenu', (e) => e.preventDefault());
  sheet.addEventListener('mousedown', (e) => {
    if (!sheet.querySelector('svg')) return;
    e.preventDefault();
    const p = sheetPoint(e);
    press = {x: p.x, y: p.y, button: buttonOf(e), dragging: false};
    // The second press of a double click is the double click, as the editor's window gets it.
    if (e.detail === 2 && press.button === 1) mouse('MouseDblClick', p, {button: 1, shift: shiftOf(e)});
    else if (picking()) mouse('MouseDown', p, {button: press.button, shift: shiftOf(e)});
  });
  sheet.addEventListener('mousemove', (e) => {
    if (!picking() || !sheet.querySelector('svg')) return;
    const p = sheetPoint(e);
    if (press && press.button === 1) {
      if (!press.dragging && Math.hypot(p.x - press.x, p.y - press.y) >= kDragStart) {
        press.dragging = true;
        mouse('MouseDrag', press, {button: 1, shift: shiftOf(e), state: 0});
      }
      if (press.dragging) {
        band(press, p);
        moveLater('MouseDrag', p, {button: 1, shift: shiftOf(e), state: 1});
      }
      return;
    }
    moveLater('MouseMove', p, {shift: shiftOf(e)});
  });
  window.addEventListener('mouseup', (e) => {
    if (!press) return;
    const wasPress = press;
    press = null;
    band(null);
    if (!sheet.querySelector('svg')) return;
    const p = sheetPoint(e);
    pendingMove = null;
    if (wasPress.dragging) mouse('MouseDrag', p, {button: 1, shift: shiftOf(e), state: 2});
    else mouse('MouseUp', p, {button: wasPress.button, shift: shiftOf(e)});
  });
}

// Pointer moves go at most every 60 ms, the last one always.
function moveLater(event, p, extra) {
  pendingMove = {event, p, extra};
  const now = performance.now();
  const wait = Math.max(0, 60 - (now - lastMove));
  setTimeout(() => {
    if (!pendingMove) return;
    const m = pendingMove;
    pendingMove = null;
    lastMove = performance.now();
    mouse(m.event, m.p, m.extra);
  }, wait);
}

// ---- windows ----

function drawWindows(s) {
  const host = $('windows');
  const names = new Set(s.windows.map((w) => w.name));
  for (const [name, view] of windows)
    if (!names.has(name)) {
      view.root.remove();
      windows.delete(name);
    }
  let waiting = null;
  for (const w of s.windows) {
    const shape = w.kind === 'form' ? w.controls.map((c) => c.name + ':' + c.type).join(',') : w.kind;
    let view = windows.get(w.name);
    if (view && view.shape !== shape) {
      view.root.remove();
      view = null;
    }
    if (!view) {
      view = makeWindow(w);
      view.shape = shape;
      windows.set(w.name, view);
    }
    host.appendChild(view.root);  // keeps the order shown: the last on top
    updateWindow(view, w);
    if (w.waiting) waiting = view;
  }
  $('overlay').hidden = !waiting;
  if (waiting) waiting.focusActive();
}

function makeWindow(w) {
  const root = el('div', 'window' + (w.kind === 'form' ? '' : ' boxed'));
  root.dataset.window = w.name;
  root.setAttribute('role', 'dialog');
  const title = root.appendChild(el('div', 'title'));
  const caption = title.appendChild(el('span'));
  const close = title.appendChild(el('button', '', '\u00d7'));
  close.type = 'button';
  close.title = 'Close';
  close.addEventListener('click', () => windowAction(w.name, 'close'));
  const view = {root, caption, close, controls: new Map(), name: w.name, focusActive: () => {}};
  root.addEventListener('keydown', (e) => windowKey(view, e));
  if (w.kind === 'form') {
    view.client = root.appendChild(el('div', 'client'));
    for (const c of w.controls) {
      const cv = makeControl(w.name, c);
      if (!cv) continue;
      view.client.appendChild(cv.root);
      view.controls.set(c.name, cv);
    }
    view.focusActive = () => {
      const active = view.controls.get(view.active);
      const target = active && active.focusable;
      if (target && document.activeElement !== target && !target.disabled) {
        focusing = true;
        target.focus({preventScroll: true});
        focusing = false;
      }
    };
  } else {
    makeBoxed(view, w);
  }
  return view;
}

function windowKey(view, e) {
  if (e.key === 'Escape' || (e.key === 'Enter' && !(e.target.tagName === 'TEXTAREA'))) {
    e.preventDefault();
    flushEdit(e.target);
    windowAction(view.name, 'key', '', e.key);
  } else if (e.key === 'Tab' && view.client) {
    e.preventDefault();
    flushEdit(e.target);
    windowAction(view.name, 'key', '', 'Tab');
  }
}

function updateWindow(view, w) {
  view.root.classList.toggle('waiting', !!w.waiting);
  view.caption.textContent = w.caption;
  if (w.kind !== 'form') return updateBoxed(view, w);
  view.root.style.left = w.left + 'px';
  view.root.style.top = w.top + 'px';
  view.root.style.width = w.width + 'px';
  view.root.style.height = w.height + 'px';
  const title = view.caption.parentElement;
  title.style.top = w.frame + 'px';
  title.style.height = w.titleBar + 'px';
  title.hidden = w.titleBar <= 0;
  view.close.hidden = !w.controlBox;
  view.client.style.left = w.frame + 'px';
  view.client.style.top = (w.frame + w.titleBar) + 'px';
  view.active = w.active;
  for (const c of w.controls) {
    const cv = view.controls.get(c.name);
    if (!cv) continue;
    place(cv.root, c);
    cv.root.hidden = !c.visible;
    cv.update(c);
    cv.root.dataset.enabled = c.enabled ? 'yes' : 'no';
  }
}

// Text typed into a box reaches the component as one "type" action, when the box is left or a
// key or button acts on the window.
function flushEdit(target) {
  const input = target && target.closest && target.closest('[data-control]');
  if (!input || !input._flush) return;
  input._flush();
}

function editable(windowName, name, input) {
  input.dataset.control = name;
  input._server = '';
  input._flush = () => {
    if (input.value === input._server) return;
    input._server = input.value;  // sent: what the component makes of it comes back
    windowAction(windowName, 'type', name, input.value);
  };
  input.addEventListener('change', () => input._flush());
  input.addEventListener('focus', () => focusAction(windowName, name));
  input.setValue = (v) => {
    if (v !== input._server || document.activeElement !== input) input.value = v;
    input._server = v;
  };
}

function focusAction(windowName, name) {
  if (focusing) return;
  const view = windows.get(windowName);
  if (view && view.active === name) return;
  windowAction(windowName, 'focus', name);
}

function makeControl(windowName, c) {
  const make = controlMakers[c.type];
  if (!make) return null;
  const cv = make(windowName, c);
  cv.root.classList.add('ctl');
  cv.root.dataset.name = c.name;
  return cv;
}

const controlMakers = {
  Label(wn, c) {
    const root = el('div', 'lbl');
    return {root, update: (c) => { root.textContent = shown(c.caption); }};
  },
  Frame(wn, c) {
    const root = el('div', 'frame');
    const legend = root.appendChild(el('span'));
    return {root, update: (c) => { legend.textContent = shown(c.caption); legend.hidden = !c.caption; }};
  },
  CommandButton(wn, c) {
    const root = el('button');
    root.type = 'button';
    root.dataset.control = c.name;
    root.addEventListener('click', () => {
      flushEdit(document.activeElement);
      windowAction(wn, 'press', c.name);
    });
    return {root, focusable: root, update: (c) => {
      root.textContent = shown(c.caption);
      root.disabled = !c.enabled;
      root.classList.toggle('default', !!c.default);
    }};
  },
  CheckBox(wn, c) {
    const root = el('label', 'check');
    const box = root.appendChild(el('input'));
    box.type = 'checkbox';
    box.dataset.control = c.name;
    const text = root.appendChild(el('span'));
    box.addEventListener('change', () => windowAction(wn, box.checked ? 'tick' : 'clear', c.name));
    return {root, focusable: box, update: (c) => {
      text.textContent = shown(c.caption);
      box.checked = c.value === 1;
      box.indeterminate = c.value === 2;
      box.disabled = !c.enabled;
    }};
  },
  TextBox(wn, c) { return textBox(wn, c); },
  RichTextBox(wn, c) { return textBox(wn, c); },
  OutsideControl(wn, c) { return textBox(wn, c); },
  DTPicker(wn, c) { return textBox(wn, c); },
  ComboBox(wn, c) {
    if (!c.editable) {
      const root = el('select');
      root.dataset.control = c.name;
      root.addEventListener('focus', () => focusAction(wn, c.name));
      root.addEventListener('change', () => windowAction(wn, 'choose', c.name, root.value));
      return {root, focusable: root, update: (c) => {
        fillOptions(root, c.items);
        root.selectedIndex = c.listIndex;
        root.disabled = !c.enabled;
      }};
    }
    const root = el('input');
    const list = el('datalist');
    list.id = 'list-' + wn + '-' + c.name;
    root.setAttribute('list', list.id);
    editable(wn, c.name, root);
    const wrap = el('span');
    wrap.append(root, list);
    root.classList.add('ctl');
    return {root: wrap, focusable: root, update: (c) => {
      fillOptions(list, c.items);
      root.setValue(c.text);
      root.disabled = !c.enabled;
      root.style.width = '100%';
      root.style.height = '100%';
      root.style.position = 'static';
    }};
  },
  TabControl(wn, c) {
    const root = el('div', 'tabs');
    const heads = root.appendChild(el('div', 'heads'));
    return {root, update: (c) => {
      const captions = c.pages.map((p) => p.caption).join('\n');
      if (heads.dataset.captions !== captions) {
        heads.textContent = '';
        c.pages.forEach((p) => {
          const b = heads.appendChild(el('button', '', shown(p.caption)));
          b.type = 'button';
          b.addEventListener('click', () => windowAction(wn, 'tab', c.name, p.caption));
        });
        heads.dataset.captions = captions;
      }
      c.pages.forEach((p, i) => {
        heads.children[i].classList.toggle('current', i === c.page);
        heads.children[i].disabled = !c.enabled || !p.enabled;
      });
      heads.style.transform = 'translateY(-100%)';
    }};
  },
  TabStrip(wn, c) {
    const root = el('div', 'tabs');
    const heads = root.appendChild(el('div', 'heads'));
    return {root, update: (c) => {
      const captions = c.tabs.join('\n');
      if (heads.dataset.captions !== captions) {
        heads.textContent = '';
        c.tabs.forEach((t) => {
          const b = heads.appendChild(el('button', '', shown(t)));
          b.type = 'button';
          b.addEventListener('click', () => windowAction(wn, 'tab', c.name, t));
        });
        heads.dataset.captions = captions;
      }
      c.tabs.forEach((t, i) => heads.children[i].classList.toggle('current', i + 1 === c.selected));
    }};
  },
  ListView(wn, c) {
    const root = el('div', 'list');
    root.tabIndex = 0;
    root.dataset.control = c.name;
    root.addEventListener('focus', () => focusAction(wn, c.name));
    const table = root.appendChild(el('table'));
    const head = table.appendChild(el('thead')).appendChild(el('tr'));
    const body = table.appendChild(el('tbody'));
    let rows = [];
    return {root, focusable: root, update: (c) => {
      const columns = JSON.stringify(c.columns);
      if (head.dataset.columns !== columns) {
        head.textContent = '';
        for (const col of c.columns) {
          const th = head.appendChild(el('th', '', col.text));
          th.style.minWidth = col.width + 'px';
          th.addEventListener('click', () => windowAction(wn, 'header', c.name, col.text));
        }
        head.dataset.columns = columns;
      }
      const shape = JSON.stringify(c.rows);
      if (body.dataset.rows === shape) return;
      body.dataset.rows = shape;
      body.textContent = '';
      rows = c.rows;
      rows.forEach((row, i) => {
        const tr = body.appendChild(el('tr', row.selected ? 'selected' : ''));
        tr.dataset.key = row.key;
        for (const cell of row.cells) tr.appendChild(el('td', '', cell));
        // A row by its key when it has one (keys are never numbers), else by its position.
        const which = row.key !== '' ? row.key : String(i + 1);
        tr.addEventListener('click', (e) => {
          const unselect = c.multiSelect && (e.ctrlKey || e.metaKey) && row.selected;
          windowAction(wn, unselect ? 'unselect' : 'choose', c.name, which);
        });
        tr.addEventListener('dblclick', () => windowAction(wn, 'dblclick', c.name, which));
      });
    }};
  },
};

function textBox(wn, c) {
  const root = el(c.multiLine ? 'textarea' : 'input');
  editable(wn, c.name, root);
  if (c.class) root.title = c.class;
  return {root, focusable: root, update: (c) => {
    root.setValue(c.text);
    root.readOnly = !!c.locked;
    if (c.maxLength > 0) root.maxLength = c.maxLength;
    else root.removeAttribute('maxlength');
    root.disabled = !c.enabled;
  }};
}

function fillOptions(list, items) {
  const joined = items.join('\n');
  if (list.dataset.items === joined) return;
  list.textContent = '';
  for (const item of items) list.appendChild(el('option', '', item)).value = item;
  list.dataset.items = joined;
}

// Message boxes and the client windows (case and unit-set selectors, reason prompt, client call).
const kButtonSets = {OKOnly: ['OK'], OKCancel: ['OK', 'Cancel'], YesNo: ['Yes', 'No'], YesNoCancel: ['Yes', 'No', 'Cancel']};

function makeBoxed(view, w) {
  const body = view.root.appendChild(el('div', 'body'));
  view.prompt = body.appendChild(el('div', 'prompt'));
  view.choices = body.appendChild(el('div', 'choices'));
  if (w.typed) {
    view.input = body.appendChild(el('input'));
    editable(w.name, '', view.input);
  }
  view.buttons = body.appendChild(el('div', 'buttons'));
  const names = w.kind === 'msgbox' ? (kButtonSets[w.buttons] || ['OK']) : ['OK', 'Cancel'];
  for (const name of names) {
    const b = view.buttons.appendChild(el('button', '', name));
    b.type = 'button';
    b.dataset.control = name;
    b.addEventListener('click', () => {
      if (view.input) view.input._flush();
      if (w.kind === 'msgbox') windowAction(w.name, 'answer', '', name);
      else windowAction(w.name, 'press', name);
    });
  }
  view.focusActive = () => {
    const first = view.input || view.buttons.firstElementChild;
    if (first && !view.root.contains(document.activeElement)) {
      focusing = true;
      first.focus({preventScroll: true});
      focusing = false;
    }
  };
}

function updateBoxed(view, w) {
  view.close.hidden = w.kind === 'msgbox';
  view.prompt.textContent = w.prompt || '';
  view.prompt.hidden = !w.prompt;
  const choices = (w.choices || []).join('\n');
  if (view.choices.dataset.choices !== choices) {
    view.choices.textContent = '';
    for (const choice of w.choices || []) {
      const b = view.choices.appendChild(el('button', '', choice));
      b.type = 'button';
      b.addEventListener('click', () => {
        for (const other of view.choices.children) other.classList.toggle('chosen', other === b);
        windowAction(w.name, 'choose', '', choice);
      });
    }
    view.choices.dataset.choices = choices;
  }
  view.choices.hidden = !(w.choices && w.choices.length);
}

// ---- keys outside windows: the running command gets Escape and Enter ----

function setUpKeys() {
  document.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || e.target.closest('.window')) return;
    if ((e.key === 'Escape' || e.key === 'Enter') && screen && screen.command) send({kind: 'key', key: e.key});
  });
}

function setUpDocuments() {
  $('documents').addEventListener('change', (e) => send({kind: 'activate', document: e.target.value}));
}

// The token came in the address; the cookie carries it from now on.
if (location.search.includes('token=')) history.replaceState(null, '', '/');
setUpSheet();
setUpKeys();
setUpDocuments();
connect();
