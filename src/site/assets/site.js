// The script of every page of a HelpForge site: the search box (its index is loaded when the
// box is first focused, by script elements, since browsers refuse fetch() on file URLs), the
// search page, and the copy buttons of the code examples. Everything shown is built as DOM
// nodes with text; nothing from the help file is ever parsed as markup.
(function () {
  'use strict';

  // The script's own words in each language the site speaks, chosen as the pages' words are:
  // by the page's language, English for any other. "{name}" stands for a value. A new word is
  // one line in each language.
  var Words = {
    en: {
      loading: 'Loading the search\u2026',
      loadFailed: 'The search could not be loaded.',
      noMatch: 'No topic matches \u201c{query}\u201d.',
      typeQuery: 'Type in the search box above.',
      oneMatch: '1 topic matches \u201c{query}\u201d.',
      matches: '{count} topics match \u201c{query}\u201d.',
      copy: 'Copy',
      copied: 'Copied',
      copyFailed: 'Copy failed'
    },
    de: {
      loading: 'Die Suche wird geladen\u2026',
      loadFailed: 'Die Suche konnte nicht geladen werden.',
      noMatch: 'Kein Thema passt zu \u201e{query}\u201c.',
      typeQuery: 'Geben Sie oben im Suchfeld etwas ein.',
      oneMatch: '1 Thema passt zu \u201e{query}\u201c.',
      matches: '{count} Themen passen zu \u201e{query}\u201c.',
      copy: 'Kopieren',
      copied: 'Kopiert',
      copyFailed: 'Kopieren fehlgeschlagen'
    }
  };
  var language = document.documentElement.lang.split('-')[0];
  var words = Object.prototype.hasOwnProperty.call(Words, language) ? Words[language] : Words.en;

  // One pass over the word: a query that holds "{count}" stays as it was typed.
  function say(word, values) {
    return word.replace(/\{(\w+)\}/g, function (all, name) { return String(values[name]); });
  }

  var MaxHits = 12;
  var MaxResults = 200;
  var SnippetBefore = 40;
  var SnippetAfter = 90;

  var marks = /[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]/g;
  var asciiOnly = /^[\x00-\x7f]*$/;

  // Case and accents do not count: "uber" finds "Über", "strasse" does not find "Straße"
  // ("ß" has no decomposition), as in the browser's own find.
  function fold(text) {
    return text.normalize('NFD').replace(marks, '').toLowerCase();
  }

  // A text folded with the place of each folded character in the original, for marking a
  // match inside the text the reader sees.
  function foldWithPlaces(text) {
    if (asciiOnly.test(text)) return { folded: text.toLowerCase(), places: null };
    var folded = '';
    var places = [];
    var at = 0;
    for (var ch of text) {
      var f = fold(ch);
      for (var k = 0; k < f.length; ++k) places.push(at);
      folded += f;
      at += ch.length;
    }
    places.push(at);
    return { folded: folded, places: places };
  }

  var box = document.getElementById('search-box');
  var panel = document.getElementById('search-panel');
  var list = document.getElementById('search-list');
  var status = document.getElementById('search-status');
  var pageResults = document.getElementById('search-results');
  var pageStatus = document.getElementById('search-page-status');

  var names = null;  // the index of keywords and headings
  var texts = null;  // the index of everything, once built
  var docs = null;
  var byKeyword = null;  // folded keyword -> document numbers; a Map, so "__proto__" is a key
  var foldedTexts = new Map();
  var loading = false;
  var loadFailed = false;
  var openFirstWhenReady = false;
  var hits = [];
  var active = -1;

  function loadScript(name, then) {
    var script = document.createElement('script');
    script.src = name;
    script.onload = then;
    script.onerror = function () {
      loadFailed = true;
      showStatus(words.loadFailed);
    };
    document.head.appendChild(script);
  }

  function engine(fields, boost) {
    return new MiniSearch({
      fields: fields,
      extractField: function (doc, field) {
        return field === 'k' ? doc.k.join(' ') : doc[field];
      },
      processTerm: function (term) {
        return fold(term) || null;
      },
      searchOptions: { prefix: true, combineWith: 'AND', boost: boost }
    });
  }

  // Two indexes: keywords and headings, built at once, so the first hits come quickly; and
  // everything with the text, built in slices afterwards, so typing is never held up.
  function buildIndex() {
    var data = self.helpforgeSearch;
    docs = data.docs;
    byKeyword = new Map();
    for (var i = 0; i < docs.length; ++i) {
      docs[i].id = i;
      for (var k = 0; k < docs[i].k.length; ++k) {
        var key = fold(docs[i].k[k]).trim();
        var known = byKeyword.get(key);
        if (known === undefined) byKeyword.set(key, [i]);
        else if (known[known.length - 1] !== i) known.push(i);
      }
    }
    names = engine(['k', 'h'], { k: 2, h: 1 });
    names.addAll(docs);
    var all = engine(['k', 'h', 'x'], { k: 4, h: 2, x: 1 });
    all.addAllAsync(docs, { chunkSize: 250 }).then(function () {
      texts = all;
      // For tests and measurements: the text is searched from here on.
      self.helpforgeSearchComplete = true;
      update();
      if (pageResults !== null) showPageResults();
    });
  }

  function ensureLoaded() {
    if (names !== null || loading) return;
    loading = true;
    showStatus(words.loading);
    loadScript('minisearch.js', function () {
      loadScript('search-data.js', function () {
        buildIndex();
        loading = false;
        showStatus('');
        update();
        if (pageResults !== null) showPageResults();
        if (openFirstWhenReady && hits.length > 0) go(0);
      });
    });
  }

  // Exact keywords first, then what matched a keyword or heading, then the text.
  function search(query, most) {
    var folded = fold(query).trim();
    if (folded === '' || names === null) return [];
    var ranked = [];
    var seen = new Set();
    var exact = byKeyword.get(folded) || [];
    for (var e = 0; e < exact.length; ++e) {
      ranked.push({ doc: docs[exact[e]], tier: 0, score: 0, terms: [folded] });
      seen.add(exact[e]);
    }
    var tiers = [names, texts];
    for (var t = 0; t < tiers.length; ++t) {
      if (tiers[t] === null) continue;
      var found = tiers[t].search(query);
      for (var i = 0; i < found.length; ++i) {
        if (seen.has(found[i].id)) continue;
        seen.add(found[i].id);
        ranked.push({ doc: docs[found[i].id], tier: t + 1, score: found[i].score,
                      terms: found[i].terms });
      }
    }
    ranked.sort(function (a, b) { return a.tier - b.tier || b.score - a.score; });
    return ranked.slice(0, most);
  }

  function foldedText(doc) {
    var known = foldedTexts.get(doc.id);
    if (known === undefined) {
      known = foldWithPlaces(doc.x);
      foldedTexts.set(doc.id, known);
    }
    return known;
  }

  // The text around the first place any of the hit's terms stands, the term marked.
  function snippet(hit) {
    var text = hit.doc.x;
    var f = foldedText(hit.doc);
    var at = -1;
    var length = 0;
    for (var t = 0; t < hit.terms.length; ++t) {
      var p = f.folded.indexOf(hit.terms[t]);
      if (p >= 0 && (at < 0 || p < at)) {
        at = p;
        length = hit.terms[t].length;
      }
    }
    var node = document.createElement('span');
    node.className = 'hit-snippet';
    if (at < 0) {
      node.textContent = text.length > SnippetAfter * 2 ? text.slice(0, SnippetAfter * 2) + '\u2026' : text;
      return node;
    }
    var begin = f.places === null ? at : f.places[at];
    var end = f.places === null ? at + length : f.places[at + length];
    var from = Math.max(0, begin - SnippetBefore);
    var to = Math.min(text.length, end + SnippetAfter);
    node.appendChild(document.createTextNode((from > 0 ? '\u2026' : '') + text.slice(from, begin)));
    var mark = document.createElement('mark');
    mark.textContent = text.slice(begin, end);
    node.appendChild(mark);
    node.appendChild(document.createTextNode(text.slice(end, to) + (to < text.length ? '\u2026' : '')));
    return node;
  }

  function hitItem(hit) {
    var item = document.createElement('li');
    var link = document.createElement('a');
    link.href = hit.doc.p;
    var title = document.createElement('span');
    title.className = 'hit-title';
    title.textContent = hit.doc.h;
    link.appendChild(title);
    link.appendChild(snippet(hit));
    item.appendChild(link);
    return item;
  }

  function showStatus(text) {
    if (status === null) return;
    status.textContent = text;
    if (text !== '') panel.hidden = false;
  }

  function update() {
    if (box === null || names === null) return;
    hits = search(box.value, MaxHits);
    active = -1;
    list.replaceChildren();
    for (var i = 0; i < hits.length; ++i) list.appendChild(hitItem(hits[i]));
    var query = box.value.trim();
    if (query === '') {
      panel.hidden = true;
      return;
    }
    showStatus(hits.length === 0 ? say(words.noMatch, { query: query }) : '');
    panel.hidden = false;
  }

  function highlight(next) {
    var items = list.children;
    if (active >= 0 && active < items.length) items[active].classList.remove('active');
    active = next;
    if (active >= 0 && active < items.length) {
      items[active].classList.add('active');
      items[active].scrollIntoView({ block: 'nearest' });
    }
  }

  function go(n) {
    window.location.href = hits[n].doc.p;
  }

  function showPageResults() {
    var query = new URLSearchParams(window.location.search).get('q') || '';
    if (box !== null && box.value === '') box.value = query;
    var found = search(query, MaxResults);
    pageResults.replaceChildren();
    for (var i = 0; i < found.length; ++i) pageResults.appendChild(hitItem(found[i]));
    pageStatus.textContent = query.trim() === '' ? words.typeQuery
      : say(found.length === 1 ? words.oneMatch : words.matches,
            { count: found.length, query: query });
  }

  if (box !== null) {
    box.addEventListener('focus', ensureLoaded);
    box.addEventListener('input', function () {
      openFirstWhenReady = false;
      if (names === null) ensureLoaded();
      else update();
    });
    box.addEventListener('keydown', function (event) {
      if (event.key === 'ArrowDown' && hits.length > 0) {
        event.preventDefault();
        highlight((active + 1) % hits.length);
      } else if (event.key === 'ArrowUp' && hits.length > 0) {
        event.preventDefault();
        highlight(active <= 0 ? hits.length - 1 : active - 1);
      } else if (event.key === 'Enter') {
        event.preventDefault();
        if (names === null) {
          if (!loadFailed) openFirstWhenReady = true;
          ensureLoaded();
        } else if (hits.length > 0) {
          go(active >= 0 ? active : 0);
        }
      } else if (event.key === 'Escape') {
        panel.hidden = true;
        highlight(-1);
      }
    });
    document.addEventListener('keydown', function (event) {
      if (event.key !== '/' || event.ctrlKey || event.metaKey || event.altKey) return;
      var target = event.target;
      if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
          (target instanceof HTMLElement && target.isContentEditable)) return;
      event.preventDefault();
      box.focus();
    });
    document.addEventListener('click', function (event) {
      if (!box.form.contains(event.target)) panel.hidden = true;
    });
  }

  if (pageResults !== null) {
    pageStatus.textContent = words.loading;
    ensureLoaded();
  }

  function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) return navigator.clipboard.writeText(text);
    return Promise.reject(new Error('no clipboard'));
  }

  function copyBySelection(text) {
    var area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.top = '-1000px';
    document.body.appendChild(area);
    area.select();
    var done = document.execCommand('copy');
    document.body.removeChild(area);
    return done;
  }

  var codes = document.querySelectorAll('div.code');
  for (var c = 0; c < codes.length; ++c) {
    (function (block) {
      var button = block.querySelector('button.copy');
      var code = block.querySelector('code');
      if (button === null || code === null) return;
      button.hidden = false;
      button.addEventListener('click', function () {
        var text = code.textContent;
        var told = function (ok) {
          button.textContent = ok ? words.copied : words.copyFailed;
          setTimeout(function () { button.textContent = words.copy; }, 2000);
        };
        copyText(text).then(function () { told(true); }, function () { told(copyBySelection(text)); });
      });
    })(codes[c]);
  }
})();
