// SqliteDb: the owner of one SQLite connection. Move-only; closing happens in the destructor.
#pragma once

#include <sqlite3.h>  // Required for: sqlite3, sqlite3_open_v2

#include <filesystem>
#include <string>

namespace gk {

class SqliteDb {
 public:
  SqliteDb() = default;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  SqliteDb(SqliteDb&& other) noexcept;
  SqliteDb& operator=(SqliteDb&& other) noexcept;
  ~SqliteDb();

  // Opens (creating if missing) the database file. On failure the result is empty and
  // `error` says why.
  [[nodiscard]] static SqliteDb Open(const std::filesystem::path& file, std::string& error,
                                     int& resultCode);
  // Opens an existing database file for reading only. `immutable` reads it as it lies, without
  // the journal's shared memory, which a read-only file system cannot hold (only right when no
  // journal is waiting to be replayed into it).
  [[nodiscard]] static SqliteDb OpenReadOnly(const std::filesystem::path& file, bool immutable,
                                             std::string& error, int& resultCode);

  [[nodiscard]] sqlite3* get() const { return db_; }
  [[nodiscard]] explicit operator bool() const { return db_ != nullptr; }
  // The connection's last error text.
  [[nodiscard]] std::string ErrorMessage() const;
  // Runs fixed SQL text (pragmas, schema). Never pass text built from outside input.
  int ExecFixed(const char* sql) const;
  void Close();

 private:
  static SqliteDb OpenWith(const char* name, int flags, std::string& error, int& resultCode);

  sqlite3* db_ = nullptr;  // the owned connection, or nullptr
};

}  // namespace gk
