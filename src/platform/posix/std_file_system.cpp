/*
 * Implements the file operations with C stdio and std::filesystem, turning every failure into an
 * Error that carries the system's message and number. write_file returns the Status of
 * write_file_steps, which also reports whether creating, writing or flushing failed.
 */
#include "platform/posix/std_file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/text_format.h"

namespace corvane {
namespace {

namespace stdfs = std::filesystem;

stdfs::path to_path(const std::string& utf8) {
  // Building the path from a u8string makes its bytes read as UTF-8 on every platform, not in the
  // narrow native encoding.
  return stdfs::path(std::u8string(utf8.begin(), utf8.end()));
}

Error os_error(const std::error_code& ec) {
  return make_error(format("{} (os error {})", ec.message(), ec.value()));
}

Error errno_error(int code) { return os_error(std::error_code(code, std::generic_category())); }

}  // namespace

Result<std::string> StdFileSystem::read_file(const std::string& path) const {
  std::FILE* file = std::fopen(to_path(path).c_str(), "rb");
  // errno is read at once, before any other call can change it.
  if (!file) return errno_error(errno);
  std::string bytes;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  // errno is taken before fclose, which may overwrite it.
  const int code = errno;
  std::fclose(file);
  if (failed) return errno_error(code);
  return bytes;
}

Status StdFileSystem::write_file(const std::string& path, std::string_view bytes, bool flush) {
  if (auto failed = write_file_steps(path, bytes, flush))
    return make_error(std::move(failed->text));
  return ok_status();
}

std::optional<WriteFileFailure> StdFileSystem::write_file_steps(const std::string& path,
                                                                std::string_view bytes,
                                                                bool flush) {
  using Step = WriteFileFailure::Step;
  std::FILE* file = std::fopen(to_path(path).c_str(), "wb");
  if (!file) return WriteFileFailure{Step::Create, errno_error(errno).text};
  // A short write counts as a failure even when some bytes reached the file.
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  int code = wrote ? 0 : errno;
  // fflush moves the stdio buffer to the system before fsync; without it, fsync would not cover
  // the bytes still held in the buffer.
  if (wrote && std::fflush(file) != 0) code = errno;
  Step step = Step::Write;
#ifndef _WIN32
  // fsync runs only when flush was asked for and every earlier step succeeded; on Windows the flag
  // is ignored.
  if (code == 0 && flush && ::fsync(::fileno(file)) != 0) {
    code = errno;
    step = Step::Flush;
  }
#else
  (void)flush;
#endif
  // A close error is kept only when nothing failed before, so the first error is the one reported;
  // in that case the step stays Write.
  if (std::fclose(file) != 0 && code == 0) code = errno;
  if (code != 0) return WriteFileFailure{step, errno_error(code).text};
  return std::nullopt;
}

Status StdFileSystem::replace_file(const std::string& from, const std::string& to) {
  std::error_code ec;
  // An existing file at `to` is replaced by the rename.
  stdfs::rename(to_path(from), to_path(to), ec);
  if (ec) return os_error(ec);
  return ok_status();
}

Status StdFileSystem::remove_file(const std::string& path) {
  std::error_code ec;
  // remove returns false with no error when nothing was there, so a missing file counts as
  // removed.
  if (!stdfs::remove(to_path(path), ec) && ec) return os_error(ec);
  return ok_status();
}

Status StdFileSystem::create_directories(const std::string& path) {
  std::error_code ec;
  // Folders that already exist are no error.
  stdfs::create_directories(to_path(path), ec);
  if (ec) return os_error(ec);
  return ok_status();
}

bool StdFileSystem::is_regular_file(const std::string& path) const {
  std::error_code ec;
  return stdfs::is_regular_file(to_path(path), ec);
}

bool StdFileSystem::is_plain_file(const std::string& path) const {
  std::error_code ec;
  // symlink_status does not follow a link, so a link to a regular file is not plain, while
  // is_regular_file above follows it.
  return stdfs::is_regular_file(stdfs::symlink_status(to_path(path), ec));
}

PathKind StdFileSystem::path_kind(const std::string& path) const {
  std::error_code ec;
  const stdfs::file_status status = stdfs::status(to_path(path), ec);
  // A missing path, or a file standing where a folder was expected, gives not_found and so None;
  // any other error gives Other.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    return PathKind::Other;
  }
  switch (status.type()) {
    case stdfs::file_type::not_found: return PathKind::None;
    case stdfs::file_type::regular: return PathKind::File;
    case stdfs::file_type::directory: return PathKind::Folder;
    default: return PathKind::Other;
  }
}

Status StdFileSystem::write_shared(const std::string& path, std::string_view bytes, bool truncate) {
  // truncate chooses "wb", which empties the file; otherwise "ab" appends, and both create the
  // file when it is missing.
  std::FILE* file = std::fopen(to_path(path).c_str(), truncate ? "wb" : "ab");
  if (!file) return errno_error(errno);
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // errno is taken before fclose can change it.
  const int code = wrote ? 0 : errno;
  std::fclose(file);
  if (!wrote) return errno_error(code);
  return ok_status();
}

}  // namespace corvane
