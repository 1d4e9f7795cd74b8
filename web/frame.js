// The reader's part inside a shown page: it runs first in the page's frame, before the site's
// own script, and gives that script what a page opened from a folder has. The frame is sandboxed
// without its own origin, so it reaches the reader only by messages:
// - moving to another page (a link, the search form, a hit, the keys p, n and u) is told to the
//   reader, which shows that page by the reader's address; the frame itself never navigates,
//   so nothing is asked of the disk or a server;
// - the search data, which the site's script loads as a script file, is asked of the reader and
//   given as data: it is parsed as JSON, never run;
// - the address's query (?q= of the search page, ?hl= of an opened hit) is what the site's
//   script reads as the page's own.
(function () {
  'use strict';

  var page = JSON.parse(document.getElementById('hf-reader-page').textContent);

  function tell(message) {
    window.parent.postMessage(message, '*');
  }

  function go(href) {
    tell({ type: 'go', href: href });
  }

  var NativeParams = window.URLSearchParams;
  window.URLSearchParams = function (init) {
    return new NativeParams(init === window.location.search ? page.query : init);
  };
  window.URLSearchParams.prototype = NativeParams.prototype;

  // The site's script loads MiniSearch and the search data by script elements. MiniSearch is
  // already in the page; the data is asked for, and the element's load or error is told as the
  // browser would tell it.
  var waiting = new Map();
  var nextLoad = 0;
  Object.defineProperty(HTMLScriptElement.prototype, 'src', {
    configurable: true,
    get: function () { return this.getAttribute('data-reader-src') || ''; },
    set: function (name) {
      var script = this;
      script.setAttribute('data-reader-src', name);
      if (/(^|\/)minisearch\.js$/.test(name)) {
        setTimeout(function () { script.dispatchEvent(new Event('load')); }, 0);
        return;
      }
      waiting.set(++nextLoad, script);
      tell({ type: 'data', id: nextLoad, name: name });
    }
  });

  window.addEventListener('message', function (event) {
    if (event.source !== window.parent || event.data === null || event.data.type !== 'data') return;
    var script = waiting.get(event.data.id);
    if (script === undefined) return;
    waiting.delete(event.data.id);
    if (event.data.json === null) {
      script.dispatchEvent(new Event('error'));
      return;
    }
    self.helpforgeSearch = JSON.parse(event.data.json);
    script.dispatchEvent(new Event('load'));
  });

  function sameDocument(href) {
    return href.charAt(0) === '#';
  }

  document.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    var link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (link === null || sameDocument(link.getAttribute('href'))) return;
    event.preventDefault();
    go(link.getAttribute('href'));
  }, true);

  document.addEventListener('submit', function (event) {
    var form = event.target;
    event.preventDefault();
    var query = new NativeParams(new FormData(form)).toString();
    go(form.getAttribute('action') + (query === '' ? '' : '?' + query));
  }, true);

  // Every other move (the site's script sets location.href for a hit and for the keys) is
  // stopped before it leaves the frame, where the browser tells of it; the page it names is
  // the last part of the address, since the site's pages lie side by side.
  if (window.navigation !== undefined) {
    window.navigation.addEventListener('navigate', function (event) {
      if (event.hashChange || !event.cancelable) return;
      event.preventDefault();
      var url = new URL(event.destination.url);
      go(url.pathname.slice(url.pathname.lastIndexOf('/') + 1) + url.search + url.hash);
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    if (page.anchor !== '') {
      var target = document.getElementById(page.anchor);
      if (target !== null) target.scrollIntoView();
    }
    if (page.focus) window.focus();
  });
})();
