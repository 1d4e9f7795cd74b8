#include "fileio/error_numbers.h"

#include <cerrno>
#include <cstring>

namespace helpforge {

namespace {

struct ErrorRow {
  int systemError;
  ErrorContext context;  // the row holds in this context only, or in any
  std::uint16_t dosError;
};

// Searched from the top, so a row for one context stands before the row for any context of
// the same error, and the first row that gives a DOS number is the error `SystemErrorFor` gives
// for it.
constexpr ErrorRow ErrorTable[] = {
    {ENOENT, ErrorContext::MissingPath, dos::PathNotFound},
    {ENOENT, ErrorContext::Any, dos::FileNotFound},
    {ENOTDIR, ErrorContext::Any, dos::PathNotFound},
    {EMFILE, ErrorContext::Any, dos::TooManyOpenFiles},
    {ENFILE, ErrorContext::Any, dos::TooManyOpenFiles},
    {EACCES, ErrorContext::Any, dos::AccessDenied},
    {EPERM, ErrorContext::Any, dos::AccessDenied},
    {EEXIST, ErrorContext::Any, dos::AccessDenied},
    {EISDIR, ErrorContext::Any, dos::AccessDenied},
    {EROFS, ErrorContext::Any, dos::AccessDenied},
    {ENOTEMPTY, ErrorContext::Any, dos::AccessDenied},
    {EBADF, ErrorContext::Any, dos::InvalidHandle},
    {ENOMEM, ErrorContext::Any, dos::InsufficientMemory},
    {EIO, ErrorContext::Writing, dos::WriteFault},
    {EIO, ErrorContext::Reading, dos::ReadFault},
    {EIO, ErrorContext::Any, dos::GeneralFailure},
    {ENOSPC, ErrorContext::Any, dos::DiskFull},
#ifdef EDQUOT
    {EDQUOT, ErrorContext::Any, dos::DiskFull},
#endif
    {EFBIG, ErrorContext::Any, dos::DiskFull},
    {EPIPE, ErrorContext::Any, dos::BrokenPipe},
};

}  // namespace

std::uint16_t DosError(int systemError, ErrorContext context) {
  for (const ErrorRow& row : ErrorTable) {
    if (row.systemError == systemError &&
        (row.context == ErrorContext::Any || row.context == context)) {
      return row.dosError;
    }
  }
  return dos::GeneralFailure;
}

int SystemErrorFor(std::uint16_t dosError) {
  for (const ErrorRow& row : ErrorTable) {
    if (row.dosError == dosError) return row.systemError;
  }
  return EIO;
}

std::string SystemErrorText(int systemError) {
  return std::strerror(systemError);
}

}  // namespace helpforge
