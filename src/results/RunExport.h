#pragma once
// A stored run for other tools: its table as CSV (the campaign tables, CsvTables.h), the whole
// run as one JSON document, or JUnit XML for CI systems. Every export names the adapter and
// the Kestran that measured it.
//
// JSON: a PER run or sweep, or an RX sweep, is its campaign document (ResultsJson.h) with the
// record's members after "outcome"; any other command is
//   {"kind": "<command's name>", "profile": ..., "adapter": ..., "version": ...,
//    "started": ..., <the record's members>}
// The record's members: "run" (the station's number), "uuid", "command", "station",
// "operator", "profile_sha256", "boards", "ended", "result" ("passed", "failed",
// "interrupted", "write failed"), "why", "exit_status", "id_burn" and "link_check" where the
// command has them, and "log" (its lines).
//
// JUnit: one <testsuite> named after the command, with the record as properties; one
// <testcase> per sweep point (its setting, and the limit in its name) or RX channel, else one
// for the command; a failed case holds a <failure>, an interrupted one <skipped>.

#include "results/RunRecord.h"

#include <stdexcept>
#include <string>

namespace kestran::results {

// A run that has nothing to export in the form asked for.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PER run: the PER cycles table; PER sweep: the PER points table; RX sweep: the RX points
// table. Throws ExportError for a command that has no table.
std::string ExportCsv(const StoredRun &run);
std::string ExportJson(const StoredRun &run);
std::string ExportJUnit(const StoredRun &run);

} // namespace kestran::results
