#!/usr/bin/env node
// The WebAssembly module against the native program, byte for byte: every help file the test
// builder writes for the tests (the site's, the exports' hostile one, the one with every table
// full, the fuzz seeds, two bench files) and the example, into every format, and a few runs with the options
// that apply and the failures a user meets (a file that is no help file, a name not given).
// Each run is made by both with the same arguments (the module names the command line it
// stands for); their exit codes, both streams and every file written must be the same.
//
//   compare.js --module DIR --helpforge EXE --site-helpfiles EXE --hostile-helpfiles EXE
//              --web-helpfiles EXE --bench-helpfile EXE --example FILE --corpus DIR...
//
// Exits 77 (skipped) where the module has not been built (DIR/helpforge.js missing), unless
// HELPFORGE_REQUIRE_WEB is set, as CI sets it.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function parseArguments(argv) {
  const given = {corpus: []};
  for (let n = 0; n < argv.length; n += 2) {
    const name = argv[n].replace(/^--/, '');
    const value = path.resolve(argv[n + 1]);
    if (name === 'corpus') given.corpus.push(value);
    else given[name] = value;
  }
  return given;
}

function run(executable, args, options) {
  const done = childProcess.spawnSync(executable, args, {
    stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30, env: {}, ...options,
  });
  if (done.error) throw done.error;
  if (done.status !== 0) {
    throw new Error(`${executable} ${args.join(' ')}: exit ${done.status}\n${done.stderr}`);
  }
}

// The help files, each under the name it is converted by.
function writeInputs(given, scratch) {
  const inputs = path.join(scratch, 'inputs');
  const made = path.join(scratch, 'made');
  fs.mkdirSync(inputs);
  fs.mkdirSync(made);
  const keep = (from, name) => fs.copyFileSync(from, path.join(inputs, name));
  keep(given.example, 'HELPFORGE.TPH');
  const site = ['PAYLOADS', 'SHAPES', 'FINDING', 'GROUPS', 'GERMAN'];
  run(given['site-helpfiles'], site.map((name) => path.join(inputs, `${name}.TPH`)));
  // Of the hostile files the one with every table full: those of 65535 pages take a minute
  // each natively and cover nothing the others do not.
  run(given['hostile-helpfiles'], [made]);
  keep(path.join(made, 'TABLES.TPH'), 'TABLES.TPH');
  run(given['web-helpfiles'], [path.join(inputs, 'HOSTILE.TPH')]);
  for (const kind of ['large', 'worst']) {
    run(given['bench-helpfile'], [kind, '40', path.join(inputs, `bench-${kind}.tph`)]);
  }
  for (const folder of given.corpus) {
    for (const seed of fs.readdirSync(folder)) {
      keep(path.join(folder, seed), `fuzz-${seed}.tph`);
    }
  }
  return inputs;
}

// The code pages the module takes beside the built-in 437, as the README lists them.
const webCodePages = ['CP850', 'CP866', 'CP1250', 'CP1251', 'CP1252', 'CP1253', 'CP1254', 'CP1255',
  'CP1256', 'CP1257', 'CP1258', 'KOI8-R', 'KOI8-U', 'ISO-8859-1', 'ISO-8859-2', 'ISO-8859-3',
  'ISO-8859-4', 'ISO-8859-5', 'ISO-8859-6', 'ISO-8859-7', 'ISO-8859-8', 'ISO-8859-9',
  'ISO-8859-10', 'ISO-8859-11', 'ISO-8859-13', 'ISO-8859-14', 'ISO-8859-15', 'ISO-8859-16'];

// The runs: each a list of help files and the module's request options.
function runsOver(names) {
  const runs = [];
  for (const name of names) {
    runs.push({files: [name], choices: {}});
    for (const format of ['classic', 'site', 'markdown', 'json']) {
      runs.push({files: [name], choices: {format}});
    }
  }
  const chosen = {codePage: 'CP850', language: 'de', layout: 'screen', title: 'Die Hilfe'};
  runs.push({files: ['GERMAN.TPH'], choices: {format: 'site', ...chosen}});
  runs.push({files: ['HELPFORGE.TPH'],
    choices: {format: 'json', codePage: 'KOI8-R', language: 'fr', title: 'Aide', quiet: true}});
  runs.push({files: ['HELPFORGE.TPH'], choices: {format: 'markdown', output: 'docs', title: 'T'}});
  runs.push({files: ['HELPFORGE.TPH', 'GERMAN.TPH', 'MISSING.TPH'],
    choices: {format: 'site', output: 'shelf'}});
  // The code pages other than 437 come from the C library's iconv, the module's another than
  // the native program's: the file with every byte value shows where their tables part.
  for (const codePage of webCodePages) {
    runs.push({files: ['HOSTILE.TPH'], choices: {format: 'json', codePage}});
  }
  runs.push({files: ['MISSING.TPH'], choices: {format: 'site'}});
  runs.push({files: ['MISSING.TPH'], choices: {}});
  runs.push({files: ['HELPFORGE.TPH'], choices: {format: 'site', codePage: 'CP1047'}});
  return runs;
}

// Every file under `root` but the inputs, by its name from there with '/' between its parts,
// kept as bytes (in latin1 strings, one character a byte): a classic directory's name is the
// title's bytes in the help file's code page.
function filesUnder(root, inputs) {
  const found = new Map();
  const walk = (folder, prefix) => {
    for (const entry of fs.readdirSync(folder, {withFileTypes: true, encoding: 'buffer'})) {
      const name = Buffer.concat([prefix, entry.name]);
      const full = Buffer.concat([folder, Buffer.from('/'), entry.name]);
      if (entry.isDirectory()) walk(full, Buffer.concat([name, Buffer.from('/')]));
      else if (!inputs.includes(name.toString('latin1'))) {
        found.set(name.toString('latin1'), fs.readFileSync(full));
      }
    }
  };
  walk(Buffer.from(root), Buffer.alloc(0));
  return found;
}

function nativeRun(helpforge, args, files, inputs, scratch) {
  const cwd = fs.mkdtempSync(path.join(scratch, 'run-'));
  for (const name of files) {
    if (fs.existsSync(path.join(inputs, name))) {
      fs.copyFileSync(path.join(inputs, name), path.join(cwd, name));
    }
  }
  const done = childProcess.spawnSync(helpforge, args, {
    cwd, stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30, env: {},
  });
  if (done.error) throw done.error;
  const result = {
    exitCode: done.status, stdout: done.stdout.toString('utf8'),
    stderr: done.stderr.toString('utf8'), files: filesUnder(cwd, files),
  };
  fs.rmSync(cwd, {recursive: true, force: true});
  return result;
}

// What differs between the two runs, as lines; none where they agree.
function differences(native, module) {
  const found = [];
  for (const key of ['exitCode', 'stdout', 'stderr']) {
    if (native[key] !== module[key]) {
      found.push(`${key}: native ${JSON.stringify(native[key])}, module ${JSON.stringify(module[key])}`);
    }
  }
  const moduleFiles = new Map(module.files.map((file) =>
    [Buffer.from(file.rawName).toString('latin1'), file.bytes]));
  for (const [name, bytes] of native.files) {
    const theirs = moduleFiles.get(name);
    if (theirs === undefined) found.push(`${name}: not written by the module`);
    else if (Buffer.compare(bytes, Buffer.from(theirs)) !== 0) found.push(`${name}: bytes differ`);
  }
  for (const name of moduleFiles.keys()) {
    if (!native.files.has(name)) found.push(`${name}: written by the module only`);
  }
  return found;
}

async function main() {
  const given = parseArguments(process.argv.slice(2));
  const moduleScript = path.resolve(given.module, 'helpforge.js');
  if (!fs.existsSync(moduleScript)) {
    console.log(`the module is not built (${moduleScript} is missing)`);
    process.exit(process.env.HELPFORGE_REQUIRE_WEB ? 1 : 77);
  }
  const createHelpForge = require(moduleScript);
  const helpforge = await createHelpForge({
    wasmBinary: fs.readFileSync(path.resolve(given.module, 'helpforge.wasm')),
  });
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'helpforge-web-'));
  let failed = 0;
  try {
    const inputs = writeInputs(given, scratch);
    const names = fs.readdirSync(inputs).sort();
    for (const {files, choices} of runsOver(names)) {
      // A name without bytes is a file the run cannot open, as a missing one natively.
      const request = {...choices, files: files.map((name) => {
        const file = path.join(inputs, name);
        return {name, bytes: fs.existsSync(file) ? fs.readFileSync(file) : null};
      })};
      const module = helpforge.convert(request);
      const native = nativeRun(given.helpforge, module.arguments, files, inputs, scratch);
      const found = differences(native, module);
      const label = module.arguments.join(' ');
      if (found.length > 0) {
        ++failed;
        console.log(`FAIL ${label}\n  ${found.slice(0, 10).join('\n  ')}`);
      } else {
        console.log(`ok   ${label} (exit ${module.exitCode}, ${module.files.length} files)`);
      }
    }
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  if (failed > 0) {
    console.log(`${failed} runs differ`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
