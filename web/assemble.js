#!/usr/bin/env node
// Builds the reader page: one file, index.html, that holds everything it runs (the module, its
// worker, the reader's script and styles) so that it opens from the disk as from any server and
// asks for nothing. Its policy names each of its scripts and stylesheets by its hash, those of
// the site's pages that it shows too, so that nothing else can run in it or in its frame.
//
//   assemble.js --source DIR --module DIR --version VERSION --output DIR
//
// Where the module has not been built (DIR/helpforge.js missing) it says so and writes nothing:
// the program's build goes on without emscripten.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const given = {};
for (let n = 2; n + 1 < process.argv.length; n += 2) {
  given[process.argv[n].replace(/^--/, '')] = process.argv[n + 1];
}

const moduleScript = path.join(given.module, 'helpforge.js');
if (!fs.existsSync(moduleScript)) {
  console.log(`reader page: no module in ${given.module}; not built`);
  process.exit(0);
}

const read = (...parts) => fs.readFileSync(path.join(given.source, ...parts), 'utf8');
const digest = (text) => crypto.createHash('sha256').update(text, 'utf8').digest('base64');
const hash = (text) => `'sha256-${digest(text)}'`;
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');

// A script's text inside a script element ends at the first "</script", and "<!--" changes how
// the parser looks for that end: neither may be in one. A stylesheet ends at "</style".
function rawText(name, text, end) {
  if (end.test(text)) throw new Error(`${name} holds ${end}`);
  return text;
}
const scriptText = (name, text) => rawText(name, text, /<\/script|<!--/i);

const reader = scriptText('reader.js', read('web', 'reader.js'));
const frame = scriptText('frame.js', read('web', 'frame.js'));
const style = rawText('reader.css', read('web', 'reader.css'), /<\/style/i);
// The site's script and MiniSearch go into each shown page as the text of a script element.
const siteScript = scriptText('site.js', read('src', 'site', 'assets', 'site.js'));
const siteStyle = read('src', 'site', 'assets', 'site.css');
const miniSearch = scriptText('minisearch.js',
  read('third_party', 'minisearch', 'minisearch.js'));
const worker = [fs.readFileSync(moduleScript, 'utf8'), read('third_party', 'fflate', 'fflate.js'),
  read('web', 'worker.js')].join('\n');

const codePages = ['CP437', 'CP850', 'CP866', 'CP1250', 'CP1251', 'CP1252', 'CP1253', 'CP1254',
  'CP1255', 'CP1256', 'CP1257', 'CP1258', 'KOI8-R', 'KOI8-U', 'ISO-8859-1', 'ISO-8859-2',
  'ISO-8859-3', 'ISO-8859-4', 'ISO-8859-5', 'ISO-8859-6', 'ISO-8859-7', 'ISO-8859-8',
  'ISO-8859-9', 'ISO-8859-10', 'ISO-8859-11', 'ISO-8859-13', 'ISO-8859-14', 'ISO-8859-15',
  'ISO-8859-16'];

const policy = [
  "default-src 'none'",
  `script-src ${[reader, frame, miniSearch, siteScript].map(hash).join(' ')} 'wasm-unsafe-eval'`,
  `style-src ${[style, siteStyle].map(hash).join(' ')}`,
  'worker-src blob:',
  // The page's icon is empty and inline, so that a browser asks a server for none.
  'img-src data:',
  "connect-src 'none'",
  "form-action 'none'",
  "base-uri 'none'",
].join('; ');

const filled = {
  POLICY: policy,
  STYLE: style,
  CODEPAGES: codePages.map((name) => `<option>${name}</option>`).join('\n'),
  VERSION: escapeHtml(given.version),
  FFLATE_LICENCE: escapeHtml(read('third_party', 'fflate', 'LICENSE.txt')),
  WASM: fs.readFileSync(path.join(given.module, 'helpforge.wasm')).toString('base64'),
  WORKER: Buffer.from(worker, 'utf8').toString('base64'),
  FRAME: frame,
  READER: reader,
};
const page = read('web', 'reader.html').replace(/@([A-Z_]+)@/g, (all, name) => {
  if (!(name in filled)) throw new Error(`reader.html: unknown @${name}@`);
  return filled[name];
});

fs.mkdirSync(given.output, { recursive: true });
const target = path.join(given.output, 'index.html');
if (!fs.existsSync(target) || fs.readFileSync(target, 'utf8') !== page) {
  fs.writeFileSync(`${target}.new`, page);
  fs.renameSync(`${target}.new`, target);
}
