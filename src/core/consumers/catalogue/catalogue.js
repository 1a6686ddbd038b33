// The collection catalogue: search, filters, sorting and a card per game
// over the games of data.js (window.TABULON_CATALOGUE, written by Tabulon).
//
// Every value of the data is put on the page as text (textContent and
// element attributes that are never markup), never through innerHTML, so a
// name holding "<", "&", quotes or a script shows as it is and runs nothing.
//
// A game of the data: id, n name, d designer, p publisher, y year, mi/ma min
// and max players, t playing time, ag age, w weight, r site rating, rk rank,
// ur the user's rating, pl the user's plays, c the user's comment, pr price,
// ca/me indexes into cats/mechs, b best and rc recommended player counts,
// own/wish collection flags, img the thumbnail, x an expansion (bn its base
// games' names), xs the expansions that go under it. A missing key is a
// value not known.
'use strict';

(function () {
  // The first render is timed from here: reading the games is part of it.
  const started = performance.now();
  const data = window.TABULON_CATALOGUE || {};
  const cols = data.cols || {};
  const catNames = Array.isArray(data.cats) ? data.cats.map(String) : [];
  const mechNames = Array.isArray(data.mechs) ? data.mechs.map(String) : [];
  const pageBase = /^https?:\/\//i.test(String(data.page || '')) ? String(data.page) : '';
  const PAGE_SIZE = 36;
  const MAX_PLAYERS = 20;

  // The page's own timing, read by the benchmark: each render and the time
  // until the browser has drawn it.
  const timings = [];
  window.catalogueTimings = timings;

  const $ = (id) => document.getElementById(id);
  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined && text !== null && text !== '') node.textContent = String(text);
    return node;
  }
  const num = (v) => (typeof v === 'number' && isFinite(v) ? v : undefined);
  const fold = (s) => String(s).normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

  // --- the games -------------------------------------------------------------------------
  const games = [];
  const byId = new Map();
  for (const raw of Array.isArray(data.games) ? data.games : []) {
    if (!raw || !Number.isSafeInteger(raw.id) || raw.id <= 0 || byId.has(raw.id)) continue;
    const g = {
      id: raw.id,
      name: typeof raw.n === 'string' ? raw.n : '',
      designer: typeof raw.d === 'string' ? raw.d : '',
      publisher: typeof raw.p === 'string' ? raw.p : '',
      comment: typeof raw.c === 'string' ? raw.c : '',
      baseNames: typeof raw.bn === 'string' ? raw.bn : '',
      year: num(raw.y), minP: num(raw.mi), maxP: num(raw.ma), time: num(raw.t), age: num(raw.ag),
      weight: num(raw.w), rating: num(raw.r), rank: num(raw.rk), myRating: num(raw.ur),
      plays: num(raw.pl), price: num(raw.pr),
      best: Array.isArray(raw.b) ? raw.b.filter(Number.isInteger) : [],
      rec: Array.isArray(raw.rc) ? raw.rc.filter(Number.isInteger) : [],
      cats: Array.isArray(raw.ca) ? raw.ca.filter((i) => i in catNames).map((i) => catNames[i]) : [],
      mechs: Array.isArray(raw.me) ? raw.me.filter((i) => i in mechNames).map((i) => mechNames[i]) : [],
      owned: raw.own === 1, wish: raw.wish === 1, expansion: raw.x === 1,
      // Only a thumbnail of our own folder is ever shown.
      img: typeof raw.img === 'string' && /^pics\/[0-9a-f]+\.jpg$/.test(raw.img) ? raw.img : '',
      xs: Array.isArray(raw.xs) ? raw.xs.filter(Number.isSafeInteger) : [],
      kids: [], parents: [], node: null,
    };
    g.text = fold(g.name + '\n' + g.designer + '\n' + g.publisher);
    games.push(g);
    byId.set(g.id, g);
  }
  // Expansions go folded under their base games; the others are the list.
  for (const g of games) {
    for (const id of g.xs) {
      const kid = byId.get(id);
      if (kid && kid !== g && !kid.xs.length && !g.kids.includes(kid)) {
        g.kids.push(kid);
        kid.parents.push(g);
      }
    }
  }
  // Names are put in order once; every sort after that compares positions.
  games
    .slice()
    .sort((a, b) => collator.compare(a.name, b.name) || a.id - b.id)
    .forEach((g, i) => { g.order = i; });
  for (const g of games) g.kids.sort((a, b) => a.order - b.order);
  const listed = games.filter((g) => !g.parents.length);

  // --- the controls and the address ---------------------------------------------------------
  const form = $('filters');
  const fields = {
    q: { kind: 'text' }, best: { kind: 'int' }, rec: { kind: 'int' }, plays: { kind: 'int' },
    tmin: { kind: 'num' }, tmax: { kind: 'num' }, wmin: { kind: 'num' }, wmax: { kind: 'num' },
    ymin: { kind: 'num' }, ymax: { kind: 'num' }, cat: { kind: 'text' }, mech: { kind: 'text' },
    coll: { kind: 'text' }, sort: { kind: 'text', fallback: 'name' }, rev: { kind: 'bool' },
  };
  for (const key of Object.keys(fields)) fields[key].node = $(key);

  // A part of the page whose columns the result lacks is taken away, not
  // left to show nothing.
  for (const node of document.querySelectorAll('[data-col]')) {
    const wanted = node.getAttribute('data-col').split(' ');
    if (!wanted.some((c) => cols[c] === true)) node.remove();
  }
  function fillPlayers(select, counts) {
    select.append(new Option('Any', ''));
    for (let n = 1; n <= MAX_PLAYERS; ++n) if (counts.has(n)) select.append(new Option(String(n), String(n)));
  }
  const markCounts = new Set();
  const playCounts = new Set();
  for (const g of games) {
    for (const n of g.rec) markCounts.add(n);
    if (g.minP !== undefined) {
      const hi = Math.min(g.maxP !== undefined ? g.maxP : g.minP, MAX_PLAYERS);
      for (let n = g.minP; n <= hi; ++n) playCounts.add(n);
    }
  }
  if ($('best')) fillPlayers($('best'), markCounts);
  if ($('rec')) fillPlayers($('rec'), markCounts);
  if ($('plays')) fillPlayers($('plays'), playCounts);
  function fillNames(select, names) {
    if (!select) return;
    for (const name of names) select.append(new Option(name, name));
  }
  fillNames($('cat'), catNames);
  fillNames($('mech'), mechNames);

  function readControls() {
    const state = {};
    for (const [key, f] of Object.entries(fields)) {
      const node = f.node;
      if (!node || !node.isConnected) continue;
      if (f.kind === 'bool') {
        if (node.checked) state[key] = true;
        continue;
      }
      const value = node.value.trim();
      if (value === '' || value === f.fallback) continue;
      if (f.kind === 'int' || f.kind === 'num') {
        const n = Number(value);
        if (value !== '' && isFinite(n)) state[key] = n;
      } else {
        state[key] = value;
      }
    }
    return state;
  }
  function setControls(state) {
    for (const [key, f] of Object.entries(fields)) {
      const node = f.node;
      if (!node || !node.isConnected) continue;
      if (f.kind === 'bool') {
        node.checked = state[key] === true;
        continue;
      }
      const value = key in state ? String(state[key]) : f.fallback || '';
      if (node.tagName === 'SELECT') {
        node.value = value;
        if (node.value !== value) node.value = f.fallback || '';
      } else {
        node.value = value;
      }
    }
  }
  // The view as an address: "#q=...&best=4&sort=year&g=13".
  function stateToHash(state, open) {
    const params = new URLSearchParams();
    for (const key of Object.keys(fields)) {
      if (!(key in state)) continue;
      params.set(key, state[key] === true ? '1' : String(state[key]));
    }
    if (open) params.set('g', String(open));
    const text = params.toString();
    return text ? '#' + text : '';
  }
  function hashToState(hash) {
    const params = new URLSearchParams(String(hash).replace(/^#/, ''));
    const state = {};
    for (const [key, f] of Object.entries(fields)) {
      const value = params.get(key);
      if (value === null || value === '') continue;
      if (f.kind === 'bool') {
        if (value === '1') state[key] = true;
      } else if (f.kind === 'int' || f.kind === 'num') {
        const n = Number(value);
        if (isFinite(n)) state[key] = n;
      } else {
        state[key] = value;
      }
    }
    const g = Number(params.get('g'));
    return { state, open: Number.isSafeInteger(g) && byId.has(g) ? g : 0 };
  }

  // --- filtering and sorting ---------------------------------------------------------------
  function inRange(value, lo, hi) {
    if (lo === undefined && hi === undefined) return true;
    if (value === undefined) return false;
    return (lo === undefined || value >= lo) && (hi === undefined || value <= hi);
  }
  function matches(g, s, words) {
    if (s.best !== undefined && !g.best.includes(s.best)) return false;
    if (s.rec !== undefined && !g.rec.includes(s.rec)) return false;
    if (s.plays !== undefined) {
      if (g.minP === undefined) return false;
      const hi = g.maxP !== undefined ? g.maxP : g.minP;
      if (s.plays < g.minP || s.plays > hi) return false;
    }
    if (!inRange(g.time, s.tmin, s.tmax)) return false;
    if (!inRange(g.weight, s.wmin, s.wmax)) return false;
    if (!inRange(g.year, s.ymin, s.ymax)) return false;
    if (s.cat !== undefined && !g.cats.includes(s.cat)) return false;
    if (s.mech !== undefined && !g.mechs.includes(s.mech)) return false;
    if (s.coll === 'owned' && !g.owned) return false;
    if (s.coll === 'wishlist' && !g.wish) return false;
    // A game is found by its own names or by those of an expansion under it.
    if (words.length) {
      const has = (x) => words.every((w) => x.text.includes(w));
      if (!has(g) && !g.kids.some(has)) return false;
    }
    return true;
  }
  const sortKeys = {
    rating: { value: (g) => g.rating, down: true },
    myrating: { value: (g) => g.myRating, down: true },
    year: { value: (g) => g.year, down: true },
    weight: { value: (g) => g.weight, down: false },
    plays: { value: (g) => g.plays, down: true },
  };
  function sorted(list, s) {
    const byName = (a, b) => a.order - b.order;
    const key = sortKeys[s.sort];
    const reverse = s.rev === true;
    if (!key) return list.sort(reverse ? (a, b) => byName(b, a) : byName);
    const down = key.down !== reverse;
    // Games whose value is not known come last, whichever the direction.
    return list.sort((a, b) => {
      const x = key.value(a);
      const y = key.value(b);
      if (x === undefined || y === undefined) {
        if (x !== y) return x === undefined ? 1 : -1;
        return byName(a, b);
      }
      return (down ? y - x : x - y) || byName(a, b);
    });
  }

  // --- drawing -------------------------------------------------------------------------------
  const grid = $('grid');
  const more = $('more');
  let shown = [];
  let drawn = 0;

  const players = (g) => {
    if (g.minP === undefined) return '';
    const hi = g.maxP !== undefined ? g.maxP : g.minP;
    return (hi > g.minP ? g.minP + '–' + hi : String(g.minP)) + (hi === 1 ? ' player' : ' players');
  };
  const counts = (list) => {
    // 2, 3, 4, 6 reads "2–4, 6".
    const parts = [];
    for (let i = 0; i < list.length; ) {
      let j = i;
      while (j + 1 < list.length && list[j + 1] === list[j] + 1) ++j;
      parts.push(j > i ? list[i] + '–' + list[j] : String(list[i]));
      i = j + 1;
    }
    return parts.join(', ');
  };
  const one = (x) => (x === undefined ? '' : x.toFixed(1));

  function picture(g, className) {
    const box = el('span', className);
    if (g.img) {
      const img = el('img');
      img.loading = 'lazy';
      img.decoding = 'async';
      img.alt = '';
      img.src = g.img;
      box.append(img);
    } else {
      box.classList.add('nopic');
    }
    return box;
  }
  function facts(g) {
    const parts = [players(g), g.time !== undefined ? g.time + ' min' : '',
      g.weight !== undefined ? 'weight ' + g.weight.toFixed(1) : '',
      g.year !== undefined ? String(g.year) : ''];
    return parts.filter(Boolean).join(' · ');
  }
  function tileFor(g) {
    if (g.node) return g.node;
    const li = el('li', 'game');
    li.dataset.id = String(g.id);
    const open = el('button', 'open');
    open.type = 'button';
    open.setAttribute('aria-haspopup', 'dialog');
    open.addEventListener('click', () => openCard(g, open));
    open.append(picture(g, 'pic'));
    const body = el('span', 'body');
    body.append(el('span', 'name', g.name || '#' + g.id));
    const line = facts(g);
    if (line) body.append(el('span', 'facts', line));
    const badges = el('span', 'badges');
    if (g.best.length) badges.append(el('span', 'badge best', 'Best ' + counts(g.best)));
    if (g.rating !== undefined) badges.append(el('span', 'badge', '★ ' + g.rating.toFixed(1)));
    if (g.myRating !== undefined) badges.append(el('span', 'badge mine', 'Mine ' + g.myRating));
    if (g.owned) badges.append(el('span', 'badge owned', 'Owned'));
    if (g.wish) badges.append(el('span', 'badge wish', 'Wishlist'));
    if (g.expansion) badges.append(el('span', 'badge exp', 'Expansion'));
    if (badges.childElementCount) body.append(badges);
    open.append(body);
    li.append(open);
    if (g.kids.length) {
      const folded = el('details', 'kids');
      folded.append(el('summary', '', g.kids.length === 1 ? '1 expansion' : g.kids.length + ' expansions'));
      const list = el('ul');
      for (const kid of g.kids) {
        const item = el('li');
        const b = el('button', 'kid', kid.name || '#' + kid.id);
        b.type = 'button';
        b.dataset.id = String(kid.id);
        b.setAttribute('aria-haspopup', 'dialog');
        b.addEventListener('click', () => openCard(kid, b));
        item.append(b);
        list.append(item);
      }
      folded.append(list);
      li.append(folded);
    }
    g.node = li;
    return li;
  }
  function drawMore() {
    const next = Math.min(shown.length, drawn + PAGE_SIZE);
    const frag = document.createDocumentFragment();
    for (let i = drawn; i < next; ++i) frag.append(tileFor(shown[i]));
    grid.append(frag);
    drawn = next;
    more.hidden = drawn >= shown.length;
    if (!more.hidden) more.textContent = 'Show more (' + (shown.length - drawn) + ' left)';
  }

  let state = {};
  function render(what, since) {
    const t0 = since === undefined ? performance.now() : since;
    state = readControls();
    const words = state.q ? fold(state.q).split(/\s+/).filter(Boolean) : [];
    shown = sorted(listed.filter((g) => matches(g, state, words)), state);
    grid.replaceChildren();
    drawn = 0;
    drawMore();
    $('none').hidden = shown.length > 0;
    $('count').textContent = shown.length + (shown.length === 1 ? ' game' : ' games') +
      (shown.length === listed.length ? '' : ' of ' + listed.length);
    const t1 = performance.now();
    requestAnimationFrame(() => setTimeout(() => {
      timings.push({ what, script: t1 - t0, frame: performance.now() - t0, games: shown.length });
    }, 0));
  }
  function keepInAddress() {
    const hash = stateToHash(state, openId);
    if (hash !== location.hash && !(hash === '' && location.hash === '#')) {
      history.replaceState(null, '', hash || location.pathname + location.search);
    }
  }

  // --- the game card -------------------------------------------------------------------------
  const dialog = $('card');
  const cardBody = $('card-body');
  let openId = 0;
  let opener = null;

  function fact(dl, term, value) {
    if (value === undefined || value === '' || value === null) return;
    dl.append(el('dt', '', term), el('dd', '', value));
  }
  function gameButton(g, className) {
    const b = el('button', className, g.name || '#' + g.id);
    b.type = 'button';
    b.dataset.id = String(g.id);
    b.addEventListener('click', () => openCard(g, null));
    return b;
  }
  function fillCard(g) {
    const parts = [];
    parts.push(picture(g, 'cardpic'));
    const text = el('div', 'cardtext');
    const title = el('h2', '', g.name || '#' + g.id);
    title.id = 'card-name';
    text.append(title);
    const dl = el('dl', 'facts');
    fact(dl, 'Players', players(g));
    fact(dl, 'Best with', counts(g.best));
    fact(dl, 'Recommended with', counts(g.rec));
    fact(dl, 'Playing time', g.time !== undefined ? g.time + ' minutes' : '');
    fact(dl, 'Age', g.age !== undefined ? g.age + '+' : '');
    fact(dl, 'Weight', one(g.weight) && one(g.weight) + ' of 5');
    fact(dl, 'Year', g.year);
    fact(dl, 'Site rating', g.rating !== undefined ? g.rating.toFixed(2) : '');
    fact(dl, 'Rank', g.rank);
    fact(dl, 'My rating', g.myRating);
    fact(dl, 'My plays', g.plays);
    fact(dl, 'Designer', g.designer);
    fact(dl, 'Publisher', g.publisher);
    fact(dl, 'Categories', g.cats.join(', '));
    fact(dl, 'Mechanics', g.mechs.join(', '));
    fact(dl, 'Price', g.price !== undefined ? g.price.toFixed(2) : '');
    const collection = [g.owned ? 'owned' : '', g.wish ? 'on the wishlist' : ''].filter(Boolean);
    fact(dl, 'Collection', collection.join(', '));
    if (g.expansion && !g.parents.length) fact(dl, 'Expansion for', g.baseNames || 'another game');
    text.append(dl);
    if (g.parents.length) {
      const p = el('p', 'rel', 'Expansion for ');
      g.parents.forEach((parent, i) => {
        if (i) p.append(', ');
        p.append(gameButton(parent, 'kid'));
      });
      text.append(p);
    }
    if (g.comment) {
      text.append(el('h3', '', 'My comment'));
      text.append(el('blockquote', 'comment', g.comment));
    }
    if (g.kids.length) {
      text.append(el('h3', '', g.kids.length === 1 ? '1 expansion' : g.kids.length + ' expansions'));
      const list = el('ul', 'kidlist');
      for (const kid of g.kids) {
        const li = el('li');
        li.append(gameButton(kid, 'kid'));
        list.append(li);
      }
      text.append(list);
    }
    if (pageBase) {
      const a = el('a', 'site', 'The game on the site');
      a.href = pageBase + String(g.id);
      a.target = '_blank';
      a.rel = 'noopener noreferrer';
      const p = el('p', 'link');
      p.append(a);
      text.append(p);
    }
    parts.push(text);
    cardBody.replaceChildren(...parts);
  }
  function openCard(g, from) {
    if (!g) return;
    if (from) opener = from;
    fillCard(g);
    openId = g.id;
    if (!dialog.open) dialog.showModal();
    // The card is read from its top, its picture first, even where it is
    // taller than a phone's screen.
    $('card-close').focus({ preventScroll: true });
    dialog.scrollTop = 0;
    keepInAddress();
  }
  dialog.addEventListener('close', () => {
    openId = 0;
    keepInAddress();
    if (opener && opener.isConnected) opener.focus();
    opener = null;
  });
  // A click on the backdrop closes the card too.
  dialog.addEventListener('click', (e) => {
    if (e.target === dialog) dialog.close();
  });

  // --- wiring ------------------------------------------------------------------------------
  function applyAddress() {
    const { state: wanted, open } = hashToState(location.hash);
    setControls(wanted);
    render('address');
    if (open) openCard(byId.get(open), null);
    else if (dialog.open) dialog.close();
    else keepInAddress();
  }
  form.addEventListener('input', () => {
    render('filter');
    keepInAddress();
  });
  form.addEventListener('change', () => {
    render('filter');
    keepInAddress();
  });
  form.addEventListener('submit', (e) => e.preventDefault());
  form.addEventListener('reset', (e) => {
    // Back to no filter at all, not to the values the page opened with.
    e.preventDefault();
    setControls({});
    render('filter');
    keepInAddress();
  });
  more.addEventListener('click', drawMore);
  if ('IntersectionObserver' in window) {
    new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting) && !more.hidden) drawMore();
    }, { rootMargin: '600px' }).observe(more);
  }
  window.addEventListener('hashchange', applyAddress);

  // On a phone the filters start folded, so the games come first.
  if (window.matchMedia && window.matchMedia('(max-width: 600px)').matches) {
    $('filterbox').open = false;
  }
  if (data.written) {
    const when = new Date(String(data.written));
    $('written').textContent = listed.length + ' games' +
      (isNaN(when) ? '' : ', written ' + when.toLocaleDateString()) + ' by Tabulon.';
  }
  const first = hashToState(location.hash);
  setControls(first.state);
  render('first', started);
  if (first.open) openCard(byId.get(first.open), null);
})();
