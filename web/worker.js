// The reader's worker: the module's conversions and the archives of their files, off the page's
// thread so that it stays responsive. The module's script and fflate are joined in front of this
// file when the page is built; the module's bytes come from the page in the first message, since
// a worker made from a blob has nowhere to fetch them from (and the page fetches nothing).
//
// Messages in:  {type: 'start', wasm}   the module's bytes, once
//               {type: 'convert', id, request}   a request of the module's convert()
//               {type: 'zip', id, files}   [{name, bytes}], in the archive's order
// Messages out: {type: 'progress', id, file, files}, {type: 'done', id, result},
//               {type: 'failed', id, message}
'use strict';

var ready = null;  // the module, once it is compiled

// A zip's entries carry a time: every archive gives the same one, so that the same files make
// the same bytes (1980-01-01, the first time a zip can hold, in local time as zip times are).
var EntryTime = new Date(1980, 0, 1, 0, 0, 0);

function convert(module, id, request) {
  request.onProgress = function (event) {
    self.postMessage({ type: 'progress', id: id, file: event.file, files: event.files });
  };
  var result = module.convert(request);
  var files = result.files.map(function (file) { return { name: file.name, bytes: file.bytes }; });
  self.postMessage({
    type: 'done', id: id,
    result: {
      exitCode: result.exitCode, stdout: result.stdout, stderr: result.stderr, files: files
    }
  }, files.map(function (file) { return file.bytes.buffer; }));
}

function zip(id, files) {
  var entries = {};
  files.forEach(function (file) { entries[file.name] = [file.bytes, { mtime: EntryTime }]; });
  var archive = fflate.zipSync(entries, { level: 6 });
  self.postMessage({ type: 'done', id: id, result: archive }, [archive.buffer]);
}

self.onmessage = function (event) {
  var message = event.data;
  if (message.type === 'start') {
    ready = createHelpForge({ wasmBinary: message.wasm });
    return;
  }
  ready.then(function (module) {
    if (message.type === 'convert') convert(module, message.id, message.request);
    else zip(message.id, message.files);
  }).catch(function (error) {
    self.postMessage({ type: 'failed', id: message.id, message: String(error) });
  });
};
