#!/usr/bin/env node
// The WebAssembly module's side of bench/web.sh: one help file converted RUNS times by one
// instance of the module, each conversion timed from the bytes handed over to the files handed
// back (the module's loading is timed apart). Prints one line of JSON: the times in seconds,
// the module's memory at the end (it only grows, so this is its peak), Node's peak resident
// set, and the files and bytes of one conversion.
//
//   web_run.js MODULE_DIR FILE.TPH FORMAT|- RUNS
'use strict';

const fs = require('fs');
const path = require('path');

async function main() {
  const [moduleDir, input, format, runs] = process.argv.slice(2);
  const loadStart = process.hrtime.bigint();
  const createHelpForge = require(path.resolve(moduleDir, 'helpforge.js'));
  const helpforge = await createHelpForge({
    wasmBinary: fs.readFileSync(path.resolve(moduleDir, 'helpforge.wasm')),
  });
  const load = Number(process.hrtime.bigint() - loadStart) / 1e9;
  const request = {files: [{name: path.basename(input), bytes: fs.readFileSync(input)}]};
  if (format !== '-') request.format = format;
  const times = [];
  let result = null;
  for (let n = 0; n < Number(runs); ++n) {
    result = null;
    const start = process.hrtime.bigint();
    result = helpforge.convert(request);
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
    if (result.exitCode !== 0) throw new Error(`exit ${result.exitCode}: ${result.stderr}`);
  }
  console.log(JSON.stringify({
    load, times, heap: helpforge.HEAPU8.length, maxRss: process.resourceUsage().maxRSS * 1024,
    files: result.files.length,
    bytes: result.files.reduce((sum, file) => sum + file.bytes.length, 0),
  }));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
