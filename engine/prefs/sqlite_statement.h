// SqliteStatement: the owner of one prepared SQLite statement with its parameters bound by
// position. Values always travel as parameters, never as SQL text. Move-only.
#pragma once

#include <sqlite3.h>  // Required for: sqlite3_stmt

#include <cstdint>
#include <string>
#include <string_view>

namespace gk {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  ~SqliteStatement();

  // Compiles fixed SQL text. On failure the result is empty and `resultCode` says why.
  [[nodiscard]] static SqliteStatement Prepare(sqlite3* db, const char* sql, int& resultCode);

  [[nodiscard]] explicit operator bool() const { return stmt_ != nullptr; }

  // Parameters count from 1, as in SQLite.
  int BindText(int index, std::string_view text);
  int BindInt(int index, std::int64_t value);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Ready to run again, parameters cleared.
  void Reset();

  [[nodiscard]] int ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
  [[nodiscard]] std::int64_t ColumnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
  }
  // The column as text (bytes kept as stored, embedded zeros included).
  [[nodiscard]] std::string ColumnText(int column) const;

 private:
  void Finalize();

  sqlite3_stmt* stmt_ = nullptr;  // the owned statement, or nullptr
};

}  // namespace gk
