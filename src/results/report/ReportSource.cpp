/*
 * Runs a report's query on either engine and hands back its rows behind one interface. Both
 * sources pass the same six filter values in one fixed order, and the rows object they return owns
 * the statement or result it reads. A caller must call Next before reading the first row, and read
 * columns only after it returned true. The Optional readers build on the virtual ones, so NULL is
 * told from a value in the same way for both engines.
 */
#include "results/report/ReportSource.h"

#include <charconv>

namespace kestran::results {

namespace {

class SqliteRows final : public ReportRows {
public:
    explicit SqliteRows(SqliteStatement statement) : statement_(std::move(statement)) {}
    bool Next() override { return statement_.Step(); }
    bool IsNull(int column) const override { return statement_.IsNull(column); }
    std::string Text(int column) const override { return statement_.Text(column); }
    int64_t Int(int column) const override { return statement_.Int(column); }
    double Real(int column) const override { return statement_.Real(column); }

private:
    SqliteStatement statement_;
};

// The server answers in text.
class ServerRows final : public ReportRows {
public:
    explicit ServerRows(PgResult result) : result_(std::move(result)) {}
    // row_ starts before the first row, so the first call moves to row 0; with no rows, 0 < 0 ends
    // the reading at once.
    bool Next() override { return ++row_ < result_.Rows(); }
    bool IsNull(int column) const override { return result_.IsNull(row_, column); }
    std::string Text(int column) const override { return result_.Text(row_, column); }
    int64_t Int(int column) const override { return Parsed<int64_t>(column); }
    double Real(int column) const override { return Parsed<double>(column); }

private:
    template <typename T> T Parsed(int column) const {
        // NULL comes from libpq as empty text, which from_chars leaves as zero; only IsNull tells
        // it from a real 0.
        const std::string text = Text(column);
        T value{};
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    PgResult result_;
    int row_ = -1;
};

} // namespace

std::optional<std::string> ReportRows::OptionalText(int column) const {
    return IsNull(column) ? std::nullopt : std::optional(Text(column));
}

std::optional<int64_t> ReportRows::OptionalInt(int column) const {
    return IsNull(column) ? std::nullopt : std::optional(Int(column));
}

std::optional<double> ReportRows::OptionalReal(int column) const {
    return IsNull(column) ? std::nullopt : std::optional(Real(column));
}

std::unique_ptr<ReportRows> SqliteReportSource::Query(const std::string &sql) {
    SqliteStatement statement = database_.Prepare(sql);
    // Positions 1 to 6 must match ?1 to ?6 in SqliteDialect.
    statement.Bind(1, filter_.since).Bind(2, filter_.until).Bind(3, filter_.planFile);
    statement.Bind(4, filter_.station).Bind(5, filter_.serial).Bind(6, filter_.lot);
    return std::make_unique<SqliteRows>(std::move(statement));
}

std::unique_ptr<ReportRows> ServerReportSource::Query(const std::string &sql) {
    return std::make_unique<ServerRows>(
        server_.Execute(sql, {filter_.since, filter_.until, filter_.planFile, filter_.station,
                              filter_.serial, filter_.lot}));
}

} // namespace kestran::results
