// The reader's part inside a shown page: it runs first in the page's frame, before the site's
// own script, and gives that script what a page opened from a folder has. The frame is sandboxed
// without its own origin, so it reaches the reader only by messages:
// - moving to another page (a link, the search form, a hit, the keys p, n and u) is told to the
//   reader, which shows that page by the reader's address; the frame itself never navigates,
//   so nothing is asked of the disk or a server (where the browser lets a page see its moves,
//   any other is stopped as well);
// - the search data, which the site's script loads as a script file, is asked of the reader and
//   given as data: it is parsed as JSON, never run;
// - the site's script is told the address it has in a folder, which its element here has not;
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

  // The site's script finds the site's shared files by its own address, which its element in
  // the frame has not: it is told the address it has in a folder, beside the page.
  var currentScript = Object.getOwnPropertyDescriptor(Document.prototype, 'currentScript').get;
  Object.defineProperty(document, 'currentScript', {
    configurable: true,
    get: function () {
      var script = currentScript.call(document);
      if (script === null || !script.hasAttribute('data-reader-site')) return script;
      return {
        getAttribute: function (name) {
          return name === 'src' ? 'site.js' : script.getAttribute(name);
        }
      };
    }
  });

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

  // The site's script moves by setting location.href, for the keys p, n and u and for the
  // hit chosen with Enter; those are taken first, as that script would take them, and the
  // script is left the rest of what the keys do.
  function typing(target) {
    return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
      target instanceof HTMLSelectElement ||
      (target instanceof HTMLElement && target.isContentEditable);
  }

  var PagerKeys = { p: 'prev', n: 'next', u: 'up' };

  function pagerKey(event) {
    var dialog = document.querySelector('dialog[open]');
    if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey || dialog !== null ||
        typing(event.target) || !Object.prototype.hasOwnProperty.call(PagerKeys, event.key)) {
      return null;
    }
    return document.querySelector('nav.pager a[rel="' + PagerKeys[event.key] + '"]');
  }

  // Enter in the search box opens the chosen hit, or the first; with no hits listed yet it
  // sends the form, to the search page.
  function chosenHit(box) {
    var chosen = box.getAttribute('aria-activedescendant');
    var panel = document.getElementById('search-panel');
    if (chosen !== null && document.getElementById(chosen) !== null) {
      return document.getElementById(chosen);
    }
    return panel === null || panel.hidden ? null
      : document.querySelector('#search-list [role=option][href]');
  }

  document.addEventListener('keydown', function (event) {
    var link = null;
    if (event.key === 'Enter' && event.target.id === 'search-box') {
      link = chosenHit(event.target);
      if (link === null) return;
      event.stopPropagation();
    } else {
      link = pagerKey(event);
      if (link === null) return;
    }
    event.preventDefault();
    go(link.getAttribute('href'));
  }, true);

  // Anything else that would move the frame is stopped before it leaves it, where the browser
  // tells of it; the page it names is the last part of the address, since the site's pages
  // lie side by side.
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
