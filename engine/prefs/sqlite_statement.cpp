// SqliteStatement: the owner of one prepared SQLite statement.
#include "engine/prefs/sqlite_statement.h"

#include <utility>

namespace gk {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    Finalize();
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { Finalize(); }

SqliteStatement SqliteStatement::Prepare(sqlite3* db, const char* sql, int& resultCode) {
  SqliteStatement result;
  resultCode = sqlite3_prepare_v2(db, sql, -1, &result.stmt_, nullptr);
  if (resultCode != SQLITE_OK) result.Finalize();
  return result;
}

int SqliteStatement::BindText(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the bytes, so the caller's string may go at once.
  // An empty view may carry no pointer at all, which SQLite would bind as NULL.
  const char* bytes = text.data() ? text.data() : "";
  return sqlite3_bind_text64(stmt_, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::BindInt(int index, std::int64_t value) {
  return sqlite3_bind_int64(stmt_, index, value);
}

int SqliteStatement::Step() { return sqlite3_step(stmt_); }

void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string SqliteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int bytes = sqlite3_column_bytes(stmt_, column);  // after _text, as SQLite asks
  return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

void SqliteStatement::Finalize() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

}  // namespace gk
