// SqliteDb: the owner of one SQLite connection.
#include "engine/prefs/sqlite_db.h"

#include <cctype>  // Required for: std::isalnum
#include <utility>

namespace gk {

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqliteDb::~SqliteDb() { Close(); }

SqliteDb SqliteDb::Open(const std::filesystem::path& file, std::string& error, int& resultCode) {
  return OpenWith(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, resultCode);
}

SqliteDb SqliteDb::OpenReadOnly(const std::filesystem::path& file, bool immutable,
                                std::string& error, int& resultCode) {
  if (!immutable) return OpenWith(file.c_str(), SQLITE_OPEN_READONLY, error, resultCode);
  // A URI names the file; its path is percent-encoded so no character of it can add a
  // parameter of its own.
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      static const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  uri += "?immutable=1";
  return OpenWith(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error, resultCode);
}

SqliteDb SqliteDb::OpenWith(const char* name, int flags, std::string& error, int& resultCode) {
  SqliteDb result;
  sqlite3* raw = nullptr;
  resultCode = sqlite3_open_v2(name, &raw, flags, nullptr);
  result.db_ = raw;  // even a failed open hands back a handle that must be closed
  if (resultCode != SQLITE_OK) {
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(resultCode);
    result.Close();
  }
  return result;
}

std::string SqliteDb::ErrorMessage() const {
  return db_ ? sqlite3_errmsg(db_) : "no database connection";
}

int SqliteDb::ExecFixed(const char* sql) const {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void SqliteDb::Close() {
  // close_v2 defers the close until every statement is finalised, so order cannot crash.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace gk
