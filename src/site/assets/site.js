// The script of every page of a HelpForge site: the search box (its index is loaded when the
// box is first focused, by script elements, since browsers refuse fetch() on file URLs), the
// search page, the marks a hit opened from the search puts on its page, and the copy buttons of
// the code examples. On a shelf of help files it searches every file of the shelf. Everything shown is built as DOM nodes with text; nothing from the help
// file or the address is ever parsed as markup.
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
      partial: 'No topic has every word of \u201c{query}\u201d; these have {most} of its {words}:',
      copy: 'Copy',
      copied: 'Copied',
      copyFailed: 'Copy failed',
      hitList: 'Search hits',
      keys: 'Keys',
      close: 'Close',
      keySearch: 'Go to the search box',
      keyChoose: 'Choose a hit of the search',
      keyOpen: 'Open the chosen hit',
      keyEscape: 'Close the hits, or this list',
      keyPrevious: 'Previous topic',
      keyNext: 'Next topic',
      keyUp: 'Up: the topic\u2019s group, or the contents',
      keyHelp: 'This list of keys'
    },
    de: {
      loading: 'Die Suche wird geladen\u2026',
      loadFailed: 'Die Suche konnte nicht geladen werden.',
      noMatch: 'Kein Thema passt zu \u201e{query}\u201c.',
      typeQuery: 'Geben Sie oben im Suchfeld etwas ein.',
      oneMatch: '1 Thema passt zu \u201e{query}\u201c.',
      matches: '{count} Themen passen zu \u201e{query}\u201c.',
      partial: 'Kein Thema enth\u00e4lt alle W\u00f6rter von \u201e{query}\u201c; diese enthalten {most} der {words}:',
      copy: 'Kopieren',
      copied: 'Kopiert',
      copyFailed: 'Kopieren fehlgeschlagen',
      hitList: 'Suchtreffer',
      keys: 'Tasten',
      close: 'Schlie\u00dfen',
      keySearch: 'Zum Suchfeld',
      keyChoose: 'Einen Suchtreffer w\u00e4hlen',
      keyOpen: 'Den gew\u00e4hlten Treffer \u00f6ffnen',
      keyEscape: 'Die Treffer oder diese Liste schlie\u00dfen',
      keyPrevious: 'Voriges Thema',
      keyNext: 'N\u00e4chstes Thema',
      keyUp: 'Hoch: zur Gruppe des Themas oder zum Inhalt',
      keyHelp: 'Diese Liste der Tasten'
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
  var MaxMarkedWords = 24;  // of a hit's words passed to its page: the address stays short
  var SnippetBefore = 40;
  var SnippetAfter = 90;

  var CombiningMarks = /\p{M}/gu;
  var FinalSigma = /\u03c2/g;
  var AsciiOnly = /^[\x00-\x7f]*$/;
  // A word is a run of letters and digits; marks belong to the letter they follow, so a text
  // splits into the same words before folding as after it.
  var WordSplit = /[^\p{L}\p{N}\p{M}]+/u;
  var WordRun = /[\p{L}\p{N}\p{M}]+/gu;
  var Transliterated = /([aou])e/g;
  var lightChars = new Map();

  // Case and accents do not count ("uber" finds "\u00dcber"). Folded one character at a time, as
  // the snippets and marks fold the reader's text, so that both always agree.
  function lightChar(ch) {
    var folded = lightChars.get(ch);
    if (folded === undefined) {
      // One character lowered alone gives no final sigma, which the reader may type: as the
      // other sigma, case does not count.
      folded = ch.normalize('NFD').replace(CombiningMarks, '').toLowerCase()
        .replace(FinalSigma, '\u03c3');
      lightChars.set(ch, folded);
    }
    return folded;
  }

  function lightFold(text) {
    if (AsciiOnly.test(text)) return text.toLowerCase();
    var folded = '';
    for (var ch of text) folded += lightChar(ch);
    return folded;
  }

  // Readers of German help type "ae", "oe", "ue" and "ss" for "\u00e4", "\u00f6", "\u00fc" and
  // "\u00df": folded so on the index's side and the query's alike, for every file, both
  // spellings are one word ("Aufz\u00e4hlungstyp" and "Aufzaehlungstyp" are "aufzahlungstyp").
  function fold(text) {
    return lightFold(text).replace(/\u00df/g, 'ss').replace(Transliterated, '$1');
  }
  // For tests: the fold the lookup's must agree with.
  self.helpforgeFold = fold;

  // A text folded as `fold` folds it, with the place in `text` of each folded character, for
  // marking a match inside the text the reader sees.
  function foldWithPlaces(text) {
    var folded = '';
    var places = [];
    var joined = false;  // whether the last folded vowel has taken its "e" already
    var at = 0;
    for (var ch of text) {
      var f = lightChar(ch).replace(/\u00df/g, 'ss');
      for (var k = 0; k < f.length; ++k) {
        var last = folded.length > 0 ? folded[folded.length - 1] : '';
        if (f[k] === 'e' && !joined && (last === 'a' || last === 'o' || last === 'u')) {
          joined = true;
          continue;
        }
        joined = false;
        folded += f[k];
        places.push(at);
      }
      at += ch.length;
    }
    places.push(at);
    return { folded: folded, places: places };
  }

  // Words joined by single hyphens stand also as one, their compound ("run-time" is "run",
  // "time" and "runtime"), so that either spelling finds the other.
  var CompoundRun = /[\p{L}\p{N}\p{M}]+(?:-[\p{L}\p{N}\p{M}]+)+/gu;
  function tokensOf(text) {
    var tokens = text.split(WordSplit);
    var compounds = text.match(CompoundRun);
    if (compounds !== null) {
      for (var c = 0; c < compounds.length; ++c) tokens.push(compounds[c].replace(/-/g, ''));
    }
    return tokens;
  }
  // What is typed: words joined by hyphens as their compound alone, the one word meant.
  function typedTokens(text) {
    return text.replace(CompoundRun, function (run) { return run.replace(/-/g, ''); })
      .split(WordSplit);
  }

  function foldedAll(tokens, folding) {
    var words = [];
    for (var i = 0; i < tokens.length; ++i) {
      var word = folding(tokens[i]);
      if (word !== '') words.push(word);
    }
    return words;
  }
  function wordsOf(text, folding) {
    return foldedAll(tokensOf(text), folding);
  }

  // What an exact match compares, as the lookup compares it: the whole text folded, so that
  // "{$I+}" is no exact keyword for "i", nor "TToggle.HandleInput" the exact heading for
  // "TToggle HandleInput"; only the spaces that typing leaves around and between words do not
  // count.
  function nameKey(text, folding) {
    return folding(text).trim().replace(/\s+/g, ' ');
  }

  // The edit distance a query word is allowed in keywords and headings, by its letters: a
  // short word has too many neighbours to guess at.
  function tolerance(term) {
    var letters = Array.from(term).length;
    return letters < 4 ? 0 : letters <= 6 ? 1 : 2;
  }

  // The Levenshtein distance of two folded words, counted in code points as the lookup counts
  // it, where it is at most `bound`; else `bound + 1`.
  function editDistance(a, b, bound) {
    a = Array.from(a);
    b = Array.from(b);
    if (Math.abs(a.length - b.length) > bound) return bound + 1;
    var row = [];
    for (var i = 0; i <= a.length; ++i) row.push(i);
    for (var j = 1; j <= b.length; ++j) {
      var diagonal = row[0];
      row[0] = j;
      var least = row[0];
      for (var k = 1; k <= a.length; ++k) {
        var above = row[k];
        row[k] = Math.min(above + 1, row[k - 1] + 1, diagonal + (a[k - 1] === b[j - 1] ? 0 : 1));
        diagonal = above;
        least = Math.min(least, row[k]);
      }
      if (least > bound) return bound + 1;
    }
    return Math.min(row[a.length], bound + 1);
  }

  // Where the files every page shares are, as this script's own address says: "" beside the
  // page, "../" from a help file's directory of a shelf. The shelf's list of directories comes
  // from its script, which runs before this one.
  var scriptSource = document.currentScript ? document.currentScript.getAttribute('src') : '';
  var root = scriptSource.slice(0, scriptSource.lastIndexOf('/') + 1);
  var shelf = self.helpforgeShelf !== undefined ? self.helpforgeShelf.directories : null;
  var shelfTitles = [];

  // A document's page, from the page that shows the hit: on a shelf inside the directory of
  // the document's help file.
  function pageOf(doc) {
    return shelf === null ? doc.p : root + encodeURIComponent(shelf[doc.f]) + '/' + doc.p;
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
  // Folded name -> the documents of that keyword (or heading), each with the name's light key;
  // Maps, so "__proto__" is a key like any other.
  var byKeyword = null;
  var byHeading = null;
  var foldedTexts = new Map();
  // document -> the folded words of its keywords, and of its heading with how many words but
  // compounds it has
  var foldedKeywords = new Map();
  var foldedHeadings = new Map();
  var loading = false;
  var loadFailed = false;
  var openFirstWhenReady = false;
  // Whether the reader has typed into the box on this page: only then does its panel open, so
  // the search page's query in the box does not cover the page's own results.
  var engaged = false;
  var hits = [];
  var active = -1;

  function loadScript(name, then) {
    var script = document.createElement('script');
    script.src = name;
    script.onload = then;
    script.onerror = function () {
      loadFailed = true;
      showStatus(words.loadFailed);
      if (pageStatus !== null) pageStatus.textContent = words.loadFailed;
    };
    document.head.appendChild(script);
  }

  function engine(fields, boost) {
    return new MiniSearch({
      fields: fields,
      extractField: function (doc, field) {
        return field === 'k' ? doc.k.join(' ') : doc[field];
      },
      tokenize: tokensOf,
      processTerm: function (term) {
        return fold(term) || null;
      },
      searchOptions: { prefix: true, combineWith: 'AND', boost: boost, tokenize: typedTokens }
    });
  }

  function addName(map, name, doc) {
    var key = nameKey(name, fold);
    if (key === '') return;
    var entry = { doc: doc, light: nameKey(name, lightFold) };
    var known = map.get(key);
    if (known === undefined) map.set(key, [entry]);
    else known.push(entry);
  }

  // Two indexes: keywords and headings, built at once, so the first hits come quickly; and
  // everything with the text, built in slices afterwards, so typing is never held up.
  function buildIndex(parts) {
    docs = [];
    for (var d = 0; d < parts.length; ++d) {
      shelfTitles.push(parts[d].title);
      var byTopic = new Map();  // a page's name is its topic's number in hexadecimal
      for (var n = 0; n < parts[d].docs.length; ++n) {
        parts[d].docs[n].f = d;
        parts[d].docs[n].l = '';
        byTopic.set(parseInt(parts[d].docs[n].p, 16), parts[d].docs[n]);
        docs.push(parts[d].docs[n]);
      }
      // Each document's links give their texts to the documents they lead to, each text once:
      // `o` holds a topic's number, then the text that leads there, and so on.
      for (var m = 0; m < parts[d].docs.length; ++m) {
        var out = parts[d].docs[m].o || [];
        for (var o = 0; o + 1 < out.length; o += 2) {
          var target = byTopic.get(out[o]);
          if (target === undefined || target.l.indexOf(out[o + 1]) >= 0) continue;
          target.l = target.l === '' ? out[o + 1] : target.l + ' ' + out[o + 1];
        }
      }
    }
    byKeyword = new Map();
    byHeading = new Map();
    for (var i = 0; i < docs.length; ++i) {
      docs[i].id = i;
      for (var k = 0; k < docs[i].k.length; ++k) addName(byKeyword, docs[i].k[k], i);
      addName(byHeading, docs[i].h, i);
    }
    names = engine(['k', 'h'], { k: 2, h: 1 });
    names.addAll(docs);
    var all = engine(['k', 'h', 'x', 'l'], { k: 4, h: 2, x: 1, l: 1 });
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
    // Each file of search data sets the same name: a shelf's are loaded one after another,
    // each taken before the next.
    var sources = shelf === null ? ['search-data.js'] : shelf.map(function (directory) {
      return root + encodeURIComponent(directory) + '/search-data.js';
    });
    var parts = [];
    var loadData = function () {
      if (parts.length < sources.length) {
        loadScript(sources[parts.length], function () {
          parts.push(self.helpforgeSearch);
          loadData();
        });
        return;
      }
      buildIndex(parts);
      loading = false;
      showStatus('');
      update();
      if (pageResults !== null) showPageResults();
      if (openFirstWhenReady && hits.length > 0) go(0);
    };
    loadScript(root + 'minisearch.js', loadData);
  }

  // The tiers of a hit, best first, as the lookup numbers them.
  var Tier = { exactKeyword: 1, exactHeading: 2, names: 3, nearNames: 4, linked: 5, text: 6 };

  function cached(map, doc, make) {
    var known = map.get(doc.id);
    if (known === undefined) {
      known = make(doc);
      map.set(doc.id, known);
    }
    return known;
  }
  function keywordWords(doc) {
    return cached(foldedKeywords, doc, function (d) { return wordsOf(d.k.join(' '), fold); });
  }
  function headingWords(doc) {
    return cached(foldedHeadings, doc, function (d) {
      return { words: wordsOf(d.h, fold), plain: foldedAll(d.h.split(WordSplit), fold).length };
    });
  }
  function termWords(doc) {
    // Folded by the writer as the lookup folds them: compared as they stand.
    return doc.t || [];
  }

  function better(a, b) {
    if (a.found !== b.found) return a.found;
    if (a.edits !== b.edits) return a.edits < b.edits;
    return a.whole && !b.whole;
  }
  // The best match of a typed word among `words`: itself, a word it starts, or (where `fuzzy`)
  // one within its tolerance.
  function matchWord(word, words, fuzzy) {
    var bound = fuzzy ? tolerance(word) : 0;
    var best = { found: false, edits: 0, whole: false };
    for (var w = 0; w < words.length; ++w) {
      if (words[w] === word) return { found: true, edits: 0, whole: true };
      var match = { found: false, edits: 0, whole: false };
      if (words[w].startsWith(word)) {
        match.found = true;
      } else if (bound > 0) {
        var edits = editDistance(word, words[w], bound);
        if (edits <= bound) match = { found: true, edits: edits, whole: false };
      }
      if (better(match, best)) best = match;
    }
    return best;
  }
  // A typed word among the document terms an engine's hit matched in `field`: begun or whole.
  function matchIn(hit, field, word) {
    var match = { found: false, edits: 0, whole: false };
    if (hit === undefined) return match;
    for (var term in hit.match) {
      if (hit.match[term].indexOf(field) < 0 || !term.startsWith(word)) continue;
      match.found = true;
      if (term === word) match.whole = true;
    }
    return match;
  }

  // Where each typed word stands in one document, from its names and the engine's hit.
  function wordsFound(doc, hit, queryWords) {
    var keywords = keywordWords(doc);
    var heading = headingWords(doc).words;
    var terms = termWords(doc);
    var found = [];
    for (var q = 0; q < queryWords.length; ++q) {
      var word = queryWords[q];
      var inHeading = matchWord(word, heading, true);
      var names = matchWord(word, keywords, true);
      if (better(inHeading, names)) names = inHeading;
      found.push({
        names: names, inHeading: inHeading.found,
        text: matchIn(hit, 'x', word), linked: matchIn(hit, 'l', word),
        term: matchWord(word, terms, false).found
      });
    }
    return found;
  }
  function isFound(w) { return w.names.found || w.text.found || w.linked.found; }

  // The lookup's rank, key by key (tests/finding/cases.json holds both sides to one order).
  function rankOf(doc, found, exact) {
    var rank = { tier: 0, light: false, field: 1, whole: 0, edits: 0, length: 0 };
    var inText = false;
    var inLinked = false;
    var inHeading = true;
    var defined = true;
    var count = 0;
    for (var q = 0; q < found.length; ++q) {
      var w = found[q];
      if (!isFound(w)) continue;
      ++count;
      inHeading = inHeading && w.inHeading;
      if (w.names.found) {
        rank.edits += w.names.edits;
        rank.whole += w.names.whole ? 1 : 0;
      } else if (w.linked.found) {
        inLinked = true;
        rank.whole += w.linked.whole || w.text.whole ? 1 : 0;
      } else {
        inText = true;
        rank.whole += w.text.whole ? 1 : 0;
        defined = defined && w.term;
      }
    }
    if (exact !== undefined && count === found.length) {
      rank.tier = exact.tier;
      rank.light = exact.light;
    } else if (inLinked) {
      rank.tier = Tier.linked;
    } else if (inText) {
      rank.tier = Tier.text;
    } else {
      rank.tier = rank.edits === 0 ? Tier.names : Tier.nearNames;
    }
    if (rank.tier <= Tier.nearNames) {
      rank.field = inHeading ? 0 : 1;
      rank.length = headingWords(doc).plain;
    } else {
      rank.field = defined ? 0 : 1;
      rank.length = doc.n || 0;
    }
    return rank;
  }
  function compareRanks(a, b) {
    return a.tier - b.tier || (a.light === b.light ? 0 : a.light ? -1 : 1) || a.field - b.field ||
      b.whole - a.whole || a.edits - b.edits || a.length - b.length;
  }

  // The topics that hold every typed word, else those that hold the most (the result's
  // `partial` and `most` say so), best first by the lookup's rank. The engines only gather
  // the candidates: every word begun anywhere, or near in the names.
  function search(query, most) {
    var key = nameKey(query, fold);
    var result = [];
    result.partial = false;
    if (key === '' || names === null) return result;
    var queryWords = foldedAll(typedTokens(query), fold);
    var light = nameKey(query, lightFold);
    var candidates = new Map();  // document -> its engine hit, where one has it
    var exacts = new Map();
    var exact = [byKeyword.get(key) || [], byHeading.get(key) || []];
    for (var t = 0; t < exact.length; ++t) {
      for (var e = 0; e < exact[t].length; ++e) {
        var id = exact[t][e].doc;
        var known = exacts.get(id);
        var isLight = exact[t][e].light === light;
        if (known === undefined || (known.tier === Tier.exactHeading && t === 0)) {
          exacts.set(id, { tier: t === 0 ? Tier.exactKeyword : Tier.exactHeading, light: isLight });
        } else if (known.tier === t + 1) {
          known.light = known.light || isLight;
        }
        if (!candidates.has(id)) candidates.set(id, undefined);
      }
    }
    var near = queryWords.some(function (word) { return tolerance(word) > 0; });
    var found = [names.search(query), near ? names.search(query, { fuzzy: tolerance }) : [],
                 (texts || names).search(query, { combineWith: 'OR' })];
    for (var f = 0; f < found.length; ++f) {
      for (var i = 0; i < found[f].length; ++i) {
        var hit = found[f][i];
        if (candidates.get(hit.id) === undefined) candidates.set(hit.id, hit);
      }
    }
    var mostFound = 0;
    var scored = [];
    candidates.forEach(function (hit, id) {
      var doc = docs[id];
      var where = wordsFound(doc, hit, queryWords);
      var count = where.filter(isFound).length;
      if (exacts.has(id)) count = queryWords.length;
      else if (count === 0) return;
      mostFound = Math.max(mostFound, count);
      scored.push({ doc: doc, count: count, rank: rankOf(doc, where, exacts.get(id)),
                    terms: hit !== undefined ? hit.terms : queryWords });
    });
    scored = scored.filter(function (s) { return s.count === mostFound || exacts.has(s.doc.id); });
    scored.sort(function (a, b) { return compareRanks(a.rank, b.rank) || a.doc.id - b.doc.id; });
    result = scored.slice(0, most);
    result.partial = mostFound > 0 && mostFound < queryWords.length;
    result.most = mostFound;
    result.words = queryWords.length;
    return result;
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
    var begin = f.places[at];
    var end = f.places[at + length];
    var from = Math.max(0, begin - SnippetBefore);
    var to = Math.min(text.length, end + SnippetAfter);
    node.appendChild(document.createTextNode((from > 0 ? '\u2026' : '') + text.slice(from, begin)));
    var mark = document.createElement('mark');
    mark.textContent = text.slice(begin, end);
    node.appendChild(mark);
    node.appendChild(document.createTextNode(text.slice(end, to) + (to < text.length ? '\u2026' : '')));
    return node;
  }

  // The hit's page, told which words to mark.
  function hitAddress(hit) {
    var words = hit.terms.slice(0, MaxMarkedWords);
    var page = pageOf(hit.doc);
    return words.length === 0 ? page : page + '?hl=' + encodeURIComponent(words.join(' '));
  }

  function hitContent(parent, hit) {
    var title = document.createElement('span');
    title.className = 'hit-title';
    title.textContent = hit.doc.d === undefined ? hit.doc.h : hit.doc.h + ' (' + hit.doc.d + ')';
    parent.appendChild(title);
    if (shelf !== null) {
      var file = document.createElement('span');
      file.className = 'hit-file';
      file.textContent = shelfTitles[hit.doc.f];
      parent.appendChild(file);
    }
    parent.appendChild(snippet(hit));
  }

  // A hit of the header's list: an option of the box's list box, chosen by the arrow keys or a
  // click. The option is itself the link, so that a middle click and copying its address work;
  // it stays out of the tab order, the box keeping the focus while the arrow keys choose.
  function hitOption(hit, n) {
    var item = document.createElement('li');
    item.setAttribute('role', 'none');
    var link = document.createElement('a');
    link.id = 'search-hit-' + n;
    link.href = hitAddress(hit);
    link.tabIndex = -1;
    link.setAttribute('role', 'option');
    link.setAttribute('aria-selected', 'false');
    hitContent(link, hit);
    item.appendChild(link);
    return item;
  }

  function hitLink(hit) {
    var item = document.createElement('li');
    var link = document.createElement('a');
    link.href = hitAddress(hit);
    hitContent(link, hit);
    item.appendChild(link);
    return item;
  }

  function showPanel(open) {
    if (!open) choose(-1);
    panel.hidden = !open;
    box.setAttribute('aria-expanded', open ? 'true' : 'false');
  }

  function showStatus(text) {
    if (status === null) return;
    status.textContent = text;
    if (text !== '' && engaged) showPanel(true);
  }

  function update() {
    if (box === null || names === null || !engaged) return;
    choose(-1);
    hits = search(box.value, MaxHits);
    list.replaceChildren();
    for (var i = 0; i < hits.length; ++i) list.appendChild(hitOption(hits[i], i));
    var query = box.value.trim();
    if (query === '') {
      showPanel(false);
      return;
    }
    status.textContent = hits.length === 0 ? say(words.noMatch, { query: query })
      : hits.partial ? say(words.partial, { query: query, most: hits.most, words: hits.words }) : '';
    showPanel(true);
  }

  function choose(next) {
    var items = list.querySelectorAll('[role=option]');
    if (active >= 0 && active < items.length) items[active].setAttribute('aria-selected', 'false');
    active = next;
    if (active >= 0 && active < items.length) {
      items[active].setAttribute('aria-selected', 'true');
      box.setAttribute('aria-activedescendant', items[active].id);
      items[active].scrollIntoView({ block: 'nearest' });
    } else {
      box.removeAttribute('aria-activedescendant');
    }
  }

  function go(n) {
    window.location.href = hitAddress(hits[n]);
  }

  function showPageResults() {
    var query = new URLSearchParams(window.location.search).get('q') || '';
    if (box !== null && box.value === '') box.value = query;
    var found = search(query, MaxResults);
    pageResults.replaceChildren();
    for (var i = 0; i < found.length; ++i) pageResults.appendChild(hitLink(found[i]));
    pageStatus.textContent = query.trim() === '' ? words.typeQuery
      : found.partial ? say(words.partial, { query: query, most: found.most, words: found.words })
      : say(found.length === 1 ? words.oneMatch : words.matches,
            { count: found.length, query: query });
  }

  if (box !== null) {
    // The box is a combo box only where this script runs; without it, it is the search form's
    // plain field.
    box.setAttribute('role', 'combobox');
    box.setAttribute('aria-autocomplete', 'list');
    box.setAttribute('aria-expanded', 'false');
    list.setAttribute('role', 'listbox');
    list.setAttribute('aria-label', words.hitList);
    box.addEventListener('focus', ensureLoaded);
    box.addEventListener('input', function () {
      engaged = true;
      openFirstWhenReady = false;
      if (names === null) {
        if (!loadFailed) showStatus(words.loading);
        ensureLoaded();
      } else {
        update();
      }
    });
    box.addEventListener('keydown', function (event) {
      if (event.key === 'ArrowDown' && hits.length > 0) {
        event.preventDefault();
        showPanel(true);
        choose((active + 1) % hits.length);
      } else if (event.key === 'ArrowUp' && hits.length > 0) {
        event.preventDefault();
        showPanel(true);
        choose(active <= 0 ? hits.length - 1 : active - 1);
      } else if (event.key === 'Enter') {
        // The search page's query, untouched, goes to the search page again, as without the
        // script: the reader has no list of hits to choose from.
        if (!engaged && box.value.trim() !== '') return;
        event.preventDefault();
        if (names === null) {
          if (!loadFailed) openFirstWhenReady = true;
          ensureLoaded();
        } else if (hits.length > 0) {
          go(active >= 0 ? active : 0);
        }
      } else if (event.key === 'Escape') {
        showPanel(false);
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
      if (!box.form.contains(event.target)) showPanel(false);
    });
  }

  if (pageResults !== null) {
    pageStatus.textContent = words.loading;
    ensureLoaded();
  }

  // The words a hit was found by, marked where they stand on its page: whole words, folded as
  // the search folds them, in the text, the code and the links alike (a mark goes inside a
  // link, never around one). Text nodes are split; nothing is parsed.
  function markWords(wanted) {
    var terms = new Set(wordsOf(wanted, fold));
    var main = document.getElementById('main');
    if (terms.size === 0 || main === null) return;
    var walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
    var nodes = [];
    for (var node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      if (node.parentNode.closest('button') === null) nodes.push(node);
    }
    var first = null;
    for (var n = 0; n < nodes.length; ++n) {
      var text = nodes[n].data;
      var pieces = document.createDocumentFragment();
      var at = 0;
      var match;
      WordRun.lastIndex = 0;
      while ((match = WordRun.exec(text)) !== null) {
        if (!terms.has(fold(match[0]))) continue;
        if (match.index > at) pieces.appendChild(document.createTextNode(text.slice(at, match.index)));
        var mark = document.createElement('mark');
        mark.textContent = match[0];
        pieces.appendChild(mark);
        if (first === null) first = mark;
        at = match.index + match[0].length;
      }
      if (at === 0) continue;
      if (at < text.length) pieces.appendChild(document.createTextNode(text.slice(at)));
      nodes[n].parentNode.replaceChild(pieces, nodes[n]);
    }
    if (first !== null) first.scrollIntoView({ block: 'center' });
  }

  var marked = new URLSearchParams(window.location.search).get('hl');
  if (marked !== null && pageResults === null) markWords(marked);

  // The contents page: its groups closed once the script runs (without it the whole list
  // shows), and a filter that narrows the list with the search's folding, word by word as a
  // prefix of a word of the name, opening the groups that hold a match and hiding the rest.
  // The search's word breaks, and the box-drawing bar of a menu path (File\u2502Open).
  var contentsWords = /[\n\r\p{Z}\p{P}\u2500-\u257f]+/u;

  function contentsPage(filter, contents, contentsStatus) {
    var groups = contents.querySelectorAll('details');
    for (var g = 0; g < groups.length; ++g) groups[g].open = false;
    filter.parentNode.hidden = false;
    var entries = null;  // each entry's item, its group's item and its name's words, folded
    var openBefore = null;  // the groups the reader had open before filtering

    function nameWords(text) {
      return fold(text).split(contentsWords).filter(function (w) { return w !== ''; });
    }

    function readEntries() {
      entries = [];
      var links = contents.querySelectorAll('a');
      for (var e = 0; e < links.length; ++e) {
        var item = links[e].parentNode;
        var group = item.parentNode.closest('li.group');
        entries.push({ item: item, group: group, words: nameWords(links[e].textContent) });
      }
    }

    function matches(entry, wanted) {
      return wanted.every(function (w) {
        return entry.words.some(function (word) { return word.startsWith(w); });
      });
    }

    filter.addEventListener('input', function () {
      if (entries === null) readEntries();
      var wanted = nameWords(filter.value);
      if (wanted.length > 0 && openBefore === null) {
        openBefore = [];
        for (var o = 0; o < groups.length; ++o) openBefore.push(groups[o].open);
      }
      var shown = new Set();
      var found = 0;
      for (var e = 0; e < entries.length; ++e) {
        var hit = wanted.length === 0 || matches(entries[e], wanted);
        entries[e].item.hidden = !hit;
        if (hit && entries[e].group !== null) shown.add(entries[e].group);
        if (hit) ++found;
      }
      for (var g = 0; g < groups.length; ++g) {
        var item = groups[g].closest('li.group');
        item.hidden = !shown.has(item);
        if (wanted.length > 0) groups[g].open = shown.has(item);
        else if (openBefore !== null) groups[g].open = openBefore[g];
      }
      if (wanted.length === 0) openBefore = null;
      contentsStatus.textContent = found === 0
        ? say(words.noMatch, { query: filter.value.trim() }) : '';
    });
  }

  // A topic's heading may have any of these ids: the list is known by its element too.
  var contentsList = document.getElementById('contents-list');
  var contentsFilter = document.getElementById('contents-filter');
  if (contentsList !== null && contentsList.matches('ol.contents') && contentsFilter !== null &&
      contentsFilter.matches('input')) {
    contentsPage(contentsFilter, contentsList, document.getElementById('contents-status'));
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

  // --- Moving around by keys ---------------------------------------------------------------
  // p, n and u follow the topic page's previous, next and up links; "?" lists every key of the
  // site in a dialog that Escape or its button closes. None of them while the reader types,
  // nor with Ctrl, Alt or Meta held (nor Shift, but for "?", which most layouts need it for).
  var KeyList = [
    ['/', 'keySearch'], ['\u2193 \u2191', 'keyChoose'], ['Enter', 'keyOpen'],
    ['Esc', 'keyEscape'], ['p', 'keyPrevious'], ['n', 'keyNext'], ['u', 'keyUp'], ['?', 'keyHelp']
  ];
  var keyHelp = null;

  function typingIn(target) {
    return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
      target instanceof HTMLSelectElement ||
      (target instanceof HTMLElement && target.isContentEditable);
  }

  function showKeyHelp() {
    if (keyHelp === null) {
      keyHelp = document.createElement('dialog');
      keyHelp.className = 'key-help';
      keyHelp.setAttribute('aria-labelledby', 'key-help-title');
      var title = document.createElement('h2');
      title.id = 'key-help-title';
      title.textContent = words.keys;
      var keys = document.createElement('dl');
      KeyList.forEach(function (entry) {
        var key = document.createElement('dt');
        var kbd = document.createElement('kbd');
        kbd.textContent = entry[0];
        key.appendChild(kbd);
        var does = document.createElement('dd');
        does.textContent = words[entry[1]];
        keys.append(key, does);
      });
      var close = document.createElement('button');
      close.type = 'button';
      close.className = 'close';
      close.textContent = words.close;
      close.addEventListener('click', function () { keyHelp.close(); });
      keyHelp.append(title, keys, close);
      document.body.appendChild(keyHelp);
    }
    if (!keyHelp.open) keyHelp.showModal();
  }

  document.addEventListener('keydown', function (event) {
    if (event.defaultPrevented || event.ctrlKey || event.metaKey || event.altKey ||
        typingIn(event.target) || (keyHelp !== null && keyHelp.open)) return;
    if (event.key === '?') {
      event.preventDefault();
      showKeyHelp();
      return;
    }
    var rel = event.shiftKey ? null
      : event.key === 'p' ? 'prev' : event.key === 'n' ? 'next' : event.key === 'u' ? 'up' : null;
    var link = rel === null ? null : document.querySelector('nav.pager a[rel="' + rel + '"]');
    if (link === null) return;
    event.preventDefault();
    window.location.href = link.href;
  });
})();
