// The module's JavaScript entry point, joined to emscripten's own code inside the module's
// factory: `const helpforge = await createHelpForge(); helpforge.convert(request)`.
//
// request: {
//   files: [{name, bytes}]   the help files (bytes a Uint8Array); `name` is what the run calls
//                            the file, and what the classic and default output names come from;
//                            a file without bytes is named but missing, as a file the command
//                            line cannot open
//   format, output, codePage, language, layout, title: the command line's options, as strings;
//                            with none given and one file, the classic run
//   quiet                    true for --quiet
//   onProgress(event)        called as each output file is begun: {file, files}, the file's own
//                            name (without its directory) and how many have been begun
// }
// result: {exitCode, files: [{name, rawName, bytes}], stdout, stderr, arguments}: the command
// line's exit code and streams, every file the run wrote, and the arguments the command line
// would be given for the same run. A file's name has '/' between its parts; `rawName` is its
// bytes, as a POSIX system would name the file: a classic directory is named after the help
// file's title in the help file's own code page, which need not be UTF-8.

Module['convert'] = function (request) {
  const utf8 = new TextDecoder('utf-8');
  const owned = [];
  const cString = function (text) {
    const size = lengthBytesUTF8(text) + 1;
    const place = _malloc(size);
    owned.push(place);
    stringToUTF8(text, place, size);
    return place;
  };
  const cBytes = function (at) {
    let end = at;
    while (HEAPU8[end] !== 0) ++end;
    return HEAPU8.slice(at, end);
  };
  const session = _hf_session_new();
  try {
    for (const file of request.files || []) {
      const name = cString(String(file.name));
      if (file.bytes === undefined || file.bytes === null) {
        _hf_session_add_input(session, name, 0, 0);
        continue;
      }
      const bytes = file.bytes instanceof Uint8Array ? file.bytes : new Uint8Array(file.bytes);
      const place = _malloc(Math.max(bytes.length, 1));
      HEAPU8.set(bytes, place);
      _hf_session_add_input(session, name, place, bytes.length);
      _free(place);
    }
    const names = ['format', 'output', 'codePage', 'language', 'layout', 'title'];
    const choices = _malloc(4 * names.length);
    owned.push(choices);
    names.forEach(function (name, n) {
      const value = request[name] === undefined || request[name] === null ? '' : request[name];
      HEAPU32[(choices >> 2) + n] = cString(String(value));
    });
    const progress = typeof request.onProgress === 'function';
    Module['hfFileBegun'] = function (file, files) {
      request.onProgress({file: file, files: files});
    };
    const exitCode = _hf_session_run(session, choices, request.quiet ? 1 : 0, progress ? 1 : 0);
    // The heap may have grown during the run: its views are taken afresh from here on.
    const files = [];
    const count = _hf_session_output_count(session);
    for (let n = 0; n < count; ++n) {
      const at = _hf_session_output_bytes(session, n);
      const rawName = cBytes(_hf_session_output_name(session, n));
      files.push({
        name: utf8.decode(rawName), rawName: rawName,
        bytes: HEAPU8.slice(at, at + _hf_session_output_size(session, n)),
      });
    }
    const stream = function (which) {
      const at = _hf_session_stream(session, which);
      return utf8.decode(HEAPU8.subarray(at, at + _hf_session_stream_size(session, which)));
    };
    const given = [];
    const argumentCount = _hf_session_argument_count(session);
    for (let n = 0; n < argumentCount; ++n) {
      given.push(UTF8ToString(_hf_session_argument(session, n)));
    }
    return {
      exitCode: exitCode, files: files, stdout: stream(0), stderr: stream(1), arguments: given,
    };
  } finally {
    delete Module['hfFileBegun'];
    owned.forEach(function (place) { _free(place); });
    _hf_session_free(session);
  }
};
