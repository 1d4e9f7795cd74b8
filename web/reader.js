// The reader page: help files chosen or dropped are converted by the module in a worker, and
// the site the module writes is shown from memory, page by page, in a sandboxed frame, by the
// reader's address: #FILE/PAGE, with the page's query and fragment after it (#GUIDE.TPH/0522,
// #GUIDE.TPH/search?q=word, #GUIDE.TPH/ for the start page). Nothing is stored: after a reload
// the address still names the file and the page, and the reader asks for the file again.
(function () {
  'use strict';

  var Formats = {
    site: { label: 'site', zip: true },
    markdown: { label: 'Markdown', zip: true },
    classic: { label: 'classic pages', zip: true },
    json: { label: 'JSON', zip: false }
  };

  var books = new Map();  // a help file's name -> {name, bytes, site: Map(page -> bytes)}
  var shown = null;  // the address shown
  var frame = null;
  var pendingFocus = false;  // whether the next page shown was asked for from the frame
  var utf8 = new TextDecoder('utf-8');

  function element(id) {
    return document.getElementById(id);
  }

  function fromBase64(id) {
    var text = atob(element(id).textContent.trim());
    var bytes = new Uint8Array(text.length);
    for (var n = 0; n < text.length; ++n) bytes[n] = text.charCodeAt(n);
    return bytes;
  }

  // The worker and its answers, each request by its number.
  var worker = (function () {
    var source = new Blob([fromBase64('hf-worker')], { type: 'text/javascript' });
    var made = new Worker(URL.createObjectURL(source));
    var wasm = fromBase64('hf-wasm');
    made.postMessage({ type: 'start', wasm: wasm.buffer }, [wasm.buffer]);
    return made;
  })();
  var asked = new Map();
  var nextRequest = 0;

  worker.onmessage = function (event) {
    var message = event.data;
    var request = asked.get(message.id);
    if (request === undefined) return;
    if (message.type === 'progress') {
      request.progress(message);
      return;
    }
    asked.delete(message.id);
    if (message.type === 'done') request.resolve(message.result);
    else request.reject(new Error(message.message));
  };

  function ask(message, progress) {
    message.id = ++nextRequest;
    return new Promise(function (resolve, reject) {
      asked.set(message.id,
        { resolve: resolve, reject: reject, progress: progress || function () {} });
      worker.postMessage(message);
    });
  }

  function choices() {
    var request = { codePage: element('codepage').value, quiet: true };
    var language = element('language').value.trim();
    if (language !== '') request.language = language;
    return request;
  }

  function convert(book, format, progress) {
    var request = choices();
    request.files = [{ name: book.name, bytes: book.bytes }];
    request.format = format;
    return ask({ type: 'convert', request: request }, progress);
  }

  function say(text) {
    element('status').textContent = text;
  }

  function complain(text) {
    element('problem').textContent = text;
    element('problem').hidden = text === '';
  }

  function showProgress(name, count) {
    var bar = element('progress');
    bar.hidden = count === null;
    if (count !== null) say('Converting ' + name + ': ' + count + ' pages written');
  }

  // The site of one file, its pages by their names without the site's directory.
  function siteOf(result) {
    var pages = new Map();
    result.files.forEach(function (file) {
      pages.set(file.name.slice(file.name.indexOf('/') + 1), file.bytes);
    });
    return pages;
  }

  function readSite(book) {
    return convert(book, 'site', function (event) { showProgress(book.name, event.files); })
      .then(function (result) {
        showProgress(book.name, null);
        if (result.exitCode !== 0) {
          // A file read before keeps its pages: only the new choice (a language the command
          // line refuses, say) is told to be wrong.
          if (book.site === undefined) books.delete(book.name);
          complain(result.stderr.trim());
          return false;
        }
        book.site = siteOf(result);
        return true;
      });
  }

  function addressOf(name, href) {
    var split = /^([^?#]*)(\?[^#]*)?(#.*)?$/.exec(href);
    var page = split[1].replace(/\.html$/, '');
    return '#' + encodeURIComponent(name) + '/' + (page === 'index' ? '' : page) +
      (split[2] || '') + (split[3] || '');
  }

  function parseAddress(hash) {
    var found = /^#([^/]*)\/([^?#]*)(\?[^#]*)?(?:#(.*))?$/.exec(hash);
    if (found === null) return null;
    var name;
    try {
      name = decodeURIComponent(found[1]);
    } catch (error) {
      return null;
    }
    return {
      name: name, page: (found[2] === '' ? 'index' : found[2]), query: found[3] || '',
      anchor: found[4] || ''
    };
  }

  // ---- Showing a page ----

  function pageText(book, name) {
    var bytes = book.site.get(name);
    return bytes === undefined ? null : utf8.decode(bytes);
  }

  function inline(parent, tag, text, before) {
    var node = parent.ownerDocument.createElement(tag);
    node.textContent = text;
    parent.insertBefore(node, before === undefined ? null : before);
    return node;
  }

  // The page as the frame shows it: the site's page parsed (a parsed document runs nothing),
  // its policy, stylesheet and script elements taken out and the site's own files put in their
  // place, with the reader's part in front of the site's script.
  function framePage(book, address, focus) {
    var name = address.page.indexOf('.') < 0 ? address.page + '.html' : address.page;
    var text = pageText(book, name);
    if (text === null) return null;
    var page = new DOMParser().parseFromString(
      /\.html$/.test(name) ? text : '<!DOCTYPE html><title></title><pre></pre>', 'text/html');
    if (!/\.html$/.test(name)) page.querySelector('pre').textContent = text;
    page.querySelectorAll('meta[http-equiv], link[rel=stylesheet], script, base')
      .forEach(function (node) { node.remove(); });
    var head = page.head;
    var data = inline(head, 'script', JSON.stringify({
      query: address.query, anchor: address.anchor, focus: focus
    }).replace(/</g, '\\u003c'), head.firstChild);
    data.type = 'application/json';
    data.id = 'hf-reader-page';
    inline(head, 'script', element('hf-frame').textContent, data.nextSibling);
    inline(head, 'style', pageText(book, 'site.css') || '');
    inline(page.body, 'script', pageText(book, 'minisearch.js') || '');
    inline(page.body, 'script', pageText(book, 'site.js') || '')
      .setAttribute('data-reader-site', '');
    return { html: '<!DOCTYPE html>\n' + page.documentElement.outerHTML, title: page.title };
  }

  // The frame runs scripts in an origin of its own, with no way to the reader but messages; its
  // forms are let through to the reader's part in it (the page's policy sends them nowhere).
  // A new frame for every page: setting a frame's page again would add to the history, and the
  // browser's back and forward are the reader's addresses' alone.
  function showFrame(made) {
    var next = document.createElement('iframe');
    next.id = 'page';
    next.setAttribute('sandbox', 'allow-scripts allow-forms');
    next.setAttribute('allow', 'clipboard-write');
    next.title = made.title;
    next.srcdoc = made.html;
    element('welcome').hidden = true;
    if (frame !== null) frame.replaceWith(next);
    else element('pages').appendChild(next);
    frame = next;
    document.title = made.title + ' \u2013 HelpForge reader';
  }

  function show(hash, focus) {
    var address = parseAddress(hash);
    if (address === null) return;
    var book = books.get(address.name);
    if (book === undefined || book.site === undefined) {
      say('Choose ' + address.name + ' to read it.');
      return;
    }
    var made = framePage(book, address, focus);
    if (made === null) {
      say(address.name + ' has no page ' + address.page + '.');
      return;
    }
    shown = hash;
    say('');
    showShelf();
    showFrame(made);
  }

  function searchData(book, name) {
    var text = pageText(book, name.slice(name.lastIndexOf('/') + 1));
    var data = text === null ? null : /^self\.helpforgeSearch = ([\s\S]*);\s*$/.exec(text);
    return data === null ? null : data[1];
  }

  window.addEventListener('message', function (event) {
    if (frame === null || event.source !== frame.contentWindow || event.data === null) return;
    var address = parseAddress(shown);
    var book = address === null ? undefined : books.get(address.name);
    if (book === undefined) return;
    if (event.data.type === 'go' && typeof event.data.href === 'string') {
      var next = addressOf(book.name, event.data.href);
      if (next === window.location.hash) {
        show(next, true);
      } else {
        pendingFocus = true;
        window.location.hash = next;
      }
    } else if (event.data.type === 'data') {
      event.source.postMessage({
        type: 'data', id: event.data.id, json: searchData(book, String(event.data.name))
      }, '*');
    }
  });

  window.addEventListener('hashchange', function () {
    show(window.location.hash, pendingFocus);
    pendingFocus = false;
  });

  // ---- The shelf and the files ----

  function showShelf() {
    var list = element('shelf-list');
    list.replaceChildren();
    var current = parseAddress(shown || '');
    books.forEach(function (book) {
      if (book.site === undefined) return;
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = '#' + encodeURIComponent(book.name) + '/';
      link.textContent = book.name;
      if (current !== null && current.name === book.name) link.setAttribute('aria-current', 'page');
      item.appendChild(link);
      list.appendChild(item);
    });
    element('shelf').hidden = list.children.length === 0;
    element('downloads').hidden = list.children.length === 0;
    element('download-shelf').hidden = list.children.length < 2;
  }

  function openFiles(list) {
    complain('');
    var first = null;
    var chain = Promise.resolve();
    Array.prototype.forEach.call(list, function (file) {
      chain = chain.then(function () { return file.arrayBuffer(); }).then(function (buffer) {
        var book = { name: file.name, bytes: new Uint8Array(buffer) };
        books.delete(book.name);  // a file chosen again comes last on the shelf
        books.set(book.name, book);
        return readSite(book).then(function (read) {
          if (read && first === null) first = book;
        });
      });
    });
    return chain.then(function () {
      showShelf();
      var wanted = parseAddress(window.location.hash);
      if (wanted !== null && books.has(wanted.name) && books.get(wanted.name).site !== undefined) {
        show(window.location.hash, false);
      } else if (first !== null) {
        window.location.hash = '#' + encodeURIComponent(first.name) + '/';
      } else if (shown === null) {
        say('');
      }
    }).catch(function (error) {
      showProgress('', null);
      complain(String(error));
    });
  }

  // A change of code page or language converts every file again, and shows the same page.
  function convertAgain() {
    complain('');
    var chain = Promise.resolve();
    books.forEach(function (book) {
      chain = chain.then(function () { return readSite(book); });
    });
    return chain.then(function () {
      showShelf();
      if (shown !== null) show(shown, false);
    });
  }

  // ---- Downloads ----

  function save(bytes, name, type) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  function byteOrder(a, b) {
    return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
  }

  // The command line's files for the same file and options, in a fixed order; a directory's
  // marker file is the command line's bookkeeping, not part of the output.
  function saveResult(result, format) {
    if (result.exitCode !== 0) {
      complain(result.stderr.trim());
      return null;
    }
    var files = result.files.filter(function (file) {
      return !/(^|\/)\.helpforge$/.test(file.name);
    }).sort(byteOrder);
    if (!Formats[format].zip) {
      save(files[0].bytes, files[0].name, 'application/json');
      return null;
    }
    var top = files[0].name.split('/')[0];
    return ask({ type: 'zip', files: files }).then(function (archive) {
      save(archive, top + '.zip', 'application/zip');
    });
  }

  function download(format) {
    var address = parseAddress(shown || '');
    var book = address === null ? undefined : books.get(address.name);
    if (book === undefined) return Promise.resolve();
    complain('');
    say('Converting ' + book.name + ' to ' + Formats[format].label + '\u2026');
    return convert(book, format).then(function (result) { return saveResult(result, format); })
      .then(function () { say(''); });
  }

  // Several files download as one site, a shelf, as the command line writes them into one
  // directory.
  var ShelfDirectory = 'helpforge-shelf';

  function downloadShelf() {
    var request = choices();
    request.files = [];
    books.forEach(function (book) {
      if (book.site !== undefined) request.files.push({ name: book.name, bytes: book.bytes });
    });
    request.format = 'site';
    request.output = ShelfDirectory;
    complain('');
    say('Converting the shelf\u2026');
    return ask({ type: 'convert', request: request })
      .then(function (result) { return saveResult(result, 'site'); })
      .then(function () { say(''); });
  }

  // ---- Wiring ----

  element('files').addEventListener('change', function (event) {
    openFiles(event.target.files).then(function () { event.target.value = ''; });
  });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    openFiles(event.dataTransfer.files);
  });
  element('download-shelf').addEventListener('click', downloadShelf);
  element('codepage').addEventListener('change', convertAgain);
  element('language').addEventListener('change', convertAgain);
  Object.keys(Formats).forEach(function (format) {
    element('download-' + format).addEventListener('click', function () { download(format); });
  });
  if (parseAddress(window.location.hash) !== null) show(window.location.hash, false);
})();
