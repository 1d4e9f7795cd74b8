// The one table from the system's errors to the DOS numbers that both platforms report, and its
// inverse, which the in-memory platform uses for a failure given only as a DOS number.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

#include "fileio/error_numbers.h"

namespace helpforge {
namespace {

TEST(ErrorNumbers, EachSystemErrorHasItsDosNumber) {
  const struct {
    int systemError;
    ErrorContext context;
    std::uint16_t dos;
  } rows[] = {
      {ENOENT, ErrorContext::Any, 2},
      {ENOENT, ErrorContext::MissingPath, 3},
      {ENOTDIR, ErrorContext::Any, 3},
      {EMFILE, ErrorContext::Any, 4},
      {ENFILE, ErrorContext::Any, 4},
      {EACCES, ErrorContext::Any, 5},
      {EPERM, ErrorContext::Any, 5},
      {EEXIST, ErrorContext::Any, 5},
      {EISDIR, ErrorContext::Any, 5},
      {EROFS, ErrorContext::Any, 5},
      {ENOTEMPTY, ErrorContext::Any, 5},
      {EBADF, ErrorContext::Any, 6},
      {ENOMEM, ErrorContext::Any, 8},
      {EIO, ErrorContext::Writing, 29},
      {EIO, ErrorContext::Reading, 30},
      {EIO, ErrorContext::Any, 31},
      {ENOSPC, ErrorContext::Writing, 39},
#ifdef EDQUOT
      {EDQUOT, ErrorContext::Writing, 39},
#endif
      {EFBIG, ErrorContext::Writing, 39},
      {EPIPE, ErrorContext::Writing, 109},
      // Anything else is 31, and a context changes only the rows made for it.
      {EINVAL, ErrorContext::Any, 31},
      {EAGAIN, ErrorContext::Writing, 31},
      {ELOOP, ErrorContext::Any, 31},
      {EACCES, ErrorContext::Reading, 5},
      {EEXIST, ErrorContext::MissingPath, 5},
      {ENOENT, ErrorContext::Reading, 2},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DosError(row.systemError, row.context), row.dos)
        << row.systemError << " in context " << static_cast<int>(row.context);
  }
}

TEST(ErrorNumbers, ADosNumberStandsForTheFirstSystemErrorThatGivesIt) {
  const struct {
    std::uint16_t dos;
    int systemError;
  } rows[] = {
      {2, ENOENT},
      {3, ENOENT},
      {4, EMFILE},
      {5, EACCES},
      {6, EBADF},
      {8, ENOMEM},
      {29, EIO},
      {30, EIO},
      {31, EIO},
      {39, ENOSPC},
      {109, EPIPE},
      // Numbers no system error is reported as.
      {1, EIO},
      {28, EIO},
      {131, EIO},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SystemErrorFor(row.dos), row.systemError) << row.dos;
  }
}

TEST(ErrorNumbers, TheTextIsTheSystemsOwn) {
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
  EXPECT_EQ(SystemErrorText(EISDIR), "Is a directory");
}

}  // namespace
}  // namespace helpforge
