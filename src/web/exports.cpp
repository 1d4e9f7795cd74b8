// The module's functions for JavaScript (api.js calls them): a session made, given its help
// files, run with the choices as C strings, its output read back, and freed. Everything crosses
// as pointers into the module's memory; nothing here is kept between sessions.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "web/session.h"

namespace {

using helpforge::web::Choices;
using helpforge::web::FileBegun;
using helpforge::web::Session;

// The progress event, in api.js's hands: the run cannot be left while it works, so the caller's
// handler is called from inside it.
EM_JS(void, TellFileBegun, (const char* name, std::size_t files),
      { Module["hfFileBegun"](UTF8ToString(name), files); });

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Session* hf_session_new() {
  return new Session();  // freed by hf_session_free
}

EMSCRIPTEN_KEEPALIVE void hf_session_free(Session* session) {
  delete session;
}

// `bytes` null: the file is named but not given.
EMSCRIPTEN_KEEPALIVE void hf_session_add_input(Session* session, const char* name,
                                               const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr) {
    session->AddMissing(name);
    return;
  }
  session->AddInput(name, std::vector<std::uint8_t>(bytes, bytes + size));
}

// The choices in `Choices`' order, each a C string, empty where not given; `quiet` 0 or 1.
// `progress` 1 asks for an event at every file begun.
EMSCRIPTEN_KEEPALIVE int hf_session_run(Session* session, const char* const* choices, int quiet,
                                        int progress) {
  const Choices given{choices[0], choices[1], choices[2], choices[3],
                      choices[4], choices[5], quiet != 0};
  if (progress != 0) {
    session->OnFileBegun(
        [](const FileBegun& begun) { TellFileBegun(begun.name.c_str(), begun.files); });
  }
  return session->Run(given);
}

EMSCRIPTEN_KEEPALIVE std::size_t hf_session_output_count(const Session* session) {
  return session->Outputs().size();
}

EMSCRIPTEN_KEEPALIVE const char* hf_session_output_name(const Session* session, std::size_t n) {
  return session->Outputs()[n].name.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* hf_session_output_bytes(const Session* session,
                                                                 std::size_t n) {
  return session->Outputs()[n].bytes->data();
}

EMSCRIPTEN_KEEPALIVE std::size_t hf_session_output_size(const Session* session, std::size_t n) {
  return session->Outputs()[n].bytes->size();
}

EMSCRIPTEN_KEEPALIVE std::size_t hf_session_argument_count(const Session* session) {
  return session->Arguments().size();
}

EMSCRIPTEN_KEEPALIVE const char* hf_session_argument(const Session* session, std::size_t n) {
  return session->Arguments()[n].c_str();
}

// Standard output (0) and standard error (1): their bytes and size.
EMSCRIPTEN_KEEPALIVE const char* hf_session_stream(const Session* session, int stream) {
  return (stream == 0 ? session->Console() : session->Errors()).data();
}

EMSCRIPTEN_KEEPALIVE std::size_t hf_session_stream_size(const Session* session, int stream) {
  return (stream == 0 ? session->Console() : session->Errors()).size();
}

}  // extern "C"
