#pragma once
// Where a report's queries run: the station's SQLite file or the lab's server, each with the
// filter bound to every query.

#include "results/report/ReportFilter.h"
#include "results/report/SqlDialect.h"
#include "results/server/Postgres.h"
#include "results/store/Sqlite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestran::results {

// One query's rows, read one at a time; columns count from 0.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    // True while it gives a row.
    virtual bool Next() = 0;
    virtual bool IsNull(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;

    std::optional<std::string> OptionalText(int column) const;
    std::optional<int64_t> OptionalInt(int column) const;
    std::optional<double> OptionalReal(int column) const;
};

class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual const SqlDialect &Dialect() const = 0;
    // Throws StoreError.
    virtual std::unique_ptr<ReportRows> Query(const std::string &sql) = 0;
};

class SqliteReportSource final : public ReportSource {
public:
    SqliteReportSource(SqliteDatabase &database, ReportFilter filter)
        : database_(database), filter_(std::move(filter)) {}
    const SqlDialect &Dialect() const override { return SqliteDialect(); }
    std::unique_ptr<ReportRows> Query(const std::string &sql) override;

private:
    SqliteDatabase &database_;
    ReportFilter filter_;
};

class ServerReportSource final : public ReportSource {
public:
    ServerReportSource(PgConnection &server, ReportFilter filter)
        : server_(server), filter_(std::move(filter)) {}
    const SqlDialect &Dialect() const override { return PostgresDialect(); }
    std::unique_ptr<ReportRows> Query(const std::string &sql) override;

private:
    PgConnection &server_;
    ReportFilter filter_;
};

} // namespace kestran::results
