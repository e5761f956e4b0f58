#include "results/store/Sqlite.h"

#include "platform/PrintableText.h"
#include "platform/TextEncoding.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace kestran::results {

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : database_(other.database_), statement_(other.statement_) {
    other.statement_ = nullptr;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement &SqliteStatement::Bind(int index, int64_t value) {
    if (const int code = sqlite3_bind_int64(statement_, index, value); code != SQLITE_OK)
        database_->Fail(code);
    return *this;
}

SqliteStatement &SqliteStatement::Bind(int index, double value) {
    if (const int code = sqlite3_bind_double(statement_, index, value); code != SQLITE_OK)
        database_->Fail(code);
    return *this;
}

SqliteStatement &SqliteStatement::Bind(int index, std::string_view text) {
    std::string utf8;
    if (!platform::IsUtf8(text)) {
        utf8 = platform::Utf8FromWindows1252(text);
        text = utf8;
    }
    if (const int code = sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                             SQLITE_TRANSIENT, SQLITE_UTF8);
        code != SQLITE_OK)
        database_->Fail(code);
    return *this;
}

SqliteStatement &SqliteStatement::BindNull(int index) {
    if (const int code = sqlite3_bind_null(statement_, index); code != SQLITE_OK)
        database_->Fail(code);
    return *this;
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    sqlite3_reset(statement_);
    database_->Fail(code);
}

void SqliteStatement::Run() {
    while (Step()) {
    }
    Reset();
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    if (text == nullptr)
        return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<int64_t> SqliteStatement::OptionalInt(int column) const {
    return IsNull(column) ? std::nullopt : std::optional(Int(column));
}

std::optional<double> SqliteStatement::OptionalReal(int column) const {
    return IsNull(column) ? std::nullopt : std::optional(Real(column));
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
    return IsNull(column) ? std::nullopt : std::optional(Text(column));
}

namespace {

// SQLite's URI of `path` with `query`: every byte but a path's own characters escaped, a
// drive's path given a leading slash.
std::string FileUri(const std::filesystem::path &path, std::string_view query) {
    const std::string generic = std::filesystem::absolute(path).generic_string();
    std::string uri = generic.starts_with('/') ? "file://" : "file:///";
    for (const char c : generic) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 ||
            std::string_view("/-._~").find(c) != std::string_view::npos) {
            uri += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
        }
    }
    return uri + "?" + std::string(query);
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path &path, Mode mode, int busyTimeoutMs)
    : path_(path), busyTimeoutMs_(busyTimeoutMs) {
    const int flags = mode == Mode::ReadWrite  ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      : mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                               : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    const std::string name = mode == Mode::Immutable ? FileUri(path, "immutable=1") : path.string();
    const int code = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        throw StoreError(Name(), why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(db_);
}

void SqliteDatabase::Execute(std::string_view sql) {
    const std::string text(sql);
    if (const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
        code != SQLITE_OK)
        Fail(code);
}

void SqliteDatabase::UseWal() {
    // The switch upgrades a read lock to an exclusive one, which SQLite does not wait for (two
    // waiting readers would deadlock): runners that open a new file together would give up at
    // once. Each try starts without a lock, so it is tried again for as long as a lock is
    // waited for.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 50)) {
        const int code = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK)
            return;
        if ((code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
            Fail(code);
        sqlite3_sleep(pauseMs);
    }
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) const {
    sqlite3_stmt *statement = nullptr;
    const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
        Fail(code);
    return SqliteStatement(*this, statement);
}

std::string SqliteDatabase::Name() const {
    return "'" + platform::PrintableText(path_.string()) + "'";
}

int64_t SqliteDatabase::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

void SqliteDatabase::Fail(int code) const {
    // The connection's message is the more precise one when it belongs to this failure.
    const bool same = sqlite3_extended_errcode(db_) == code;
    throw StoreError(Name(), same ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

SqliteTransaction::SqliteTransaction(SqliteDatabase &database) : database_(database) {
    database_.Execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (!open_)
        return;
    try {
        database_.Execute("ROLLBACK");
    } catch (const StoreError &) {
        // SQLite has rolled back by itself after the failures that end a transaction.
    }
}

void SqliteTransaction::Commit() {
    database_.Execute("COMMIT");
    open_ = false;
}

} // namespace kestran::results
