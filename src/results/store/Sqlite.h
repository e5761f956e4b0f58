#pragma once
// A thin layer over SQLite's C API: one connection and its prepared statements. Every failure
// is a StoreError naming the file and giving SQLite's words for it.

#include "results/StoreError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestran::results {

class SqliteDatabase;

class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase &database, sqlite3_stmt *statement)
        : database_(&database), statement_(statement) {}
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    ~SqliteStatement();

    // Parameters count from 1, as in the SQL text's ?1, ?2...
    SqliteStatement &Bind(int index, int64_t value);
    SqliteStatement &Bind(int index, double value);
    // A text is bound as UTF-8, as SQLite's texts are and as the lab's server alone takes
    // them: each byte that is not UTF-8 (an operator typed in a Windows code page, a
    // station.ini a Windows editor saved) is read as Windows-1252 (platform/TextEncoding.h).
    SqliteStatement &Bind(int index, std::string_view text);
    SqliteStatement &BindNull(int index);
    template <typename T> SqliteStatement &Bind(int index, const std::optional<T> &value) {
        return value ? Bind(index, *value) : BindNull(index);
    }
    SqliteStatement &Bind(int index, int32_t value) { return Bind(index, int64_t{value}); }
    SqliteStatement &Bind(int index, uint32_t value) { return Bind(index, int64_t{value}); }
    // A time in milliseconds: far below 2^63.
    SqliteStatement &Bind(int index, uint64_t value) {
        return Bind(index, static_cast<int64_t>(value));
    }
    SqliteStatement &Bind(int index, const std::string &text) {
        return Bind(index, std::string_view(text));
    }
    SqliteStatement &Bind(int index, const char *text) {
        return Bind(index, std::string_view(text));
    }

    // True while it gives a row; false when done. Throws StoreError.
    bool Step();
    // Runs a statement that gives no row, and makes it ready to run again.
    void Run();
    void Reset();

    // Columns count from 0.
    bool IsNull(int column) const;
    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    std::optional<int64_t> OptionalInt(int column) const;
    std::optional<double> OptionalReal(int column) const;
    std::optional<std::string> OptionalText(int column) const;

private:
    const SqliteDatabase *database_;
    sqlite3_stmt *statement_;
};

class SqliteDatabase {
public:
    // Immutable reads the file alone, without locks or WAL's files beside it: for a file no one
    // can write meanwhile (one in a read-only folder).
    enum class Mode { ReadWrite, ReadOnly, Immutable };
    // Opens `path`, creating it in ReadWrite mode. Waits up to `busyTimeoutMs` for a lock
    // another process holds before giving up with "database is locked".
    SqliteDatabase(const std::filesystem::path &path, Mode mode, int busyTimeoutMs);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // One or more statements that give no rows.
    void Execute(std::string_view sql);
    // Keeps the file in WAL mode, switching it when it is not yet.
    void UseWal();
    SqliteStatement Prepare(std::string_view sql) const;
    int64_t LastInsertId() const;
    const std::filesystem::path &Path() const { return path_; }
    // The file as messages name it: its path in single quotes.
    std::string Name() const;

    // Throws the StoreError of SQLite's last failure on this connection, or of `code`.
    [[noreturn]] void Fail(int code) const;

private:
    std::filesystem::path path_;
    sqlite3 *db_ = nullptr;
    int busyTimeoutMs_;
};

// A transaction that rolls back unless committed, so that a failure half-way leaves nothing.
class SqliteTransaction {
public:
    // IMMEDIATE takes the write lock at once (waiting the busy timeout), so that a reader
    // turned writer cannot deadlock with another process.
    explicit SqliteTransaction(SqliteDatabase &database);
    ~SqliteTransaction();
    void Commit();

private:
    SqliteDatabase &database_;
    bool open_ = true;
};

} // namespace kestran::results
