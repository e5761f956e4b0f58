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
// "interrupted", "write failed"), "why", "exit_status", "plan" for a test plan's run,
// "id_burn" and "link_check" where the command has them, and "log" (its lines). "plan":
//   {"serial": ..., "plan": ..., "plan_file": ..., "plan_sha256": ..., "limits_sha256": ...,
//    "plan_run": <the uuid of the plan's own run>, "step": ..., "attempt": 2,
//    "limits": <the attempt's limits as text>, "step_verdict": "pass", "marginal", "error"
//    or "fail"}
// with null for what the run has not (the plan's own run has no step or attempt; its
// step_verdict is the plan's).
//
// CSV: a test plan's run adds the columns serial, step and attempt after the table's own.
//
// JUnit: one <testsuite> named after the command, with the record as properties (a test
// plan's run adds its plan's columns and step_verdict); one <testcase> per sweep point (its
// setting, and the limit in its name) or RX channel, else one for the command; a failed case
// holds a <failure>, an interrupted one <skipped>. A plan's step attempt: each case's name
// begins with the step and attempt, and the limit in it is the attempt's limits; the step's
// verdict decides (a marginal passes, an error is an <error>: a fault of the bench).

#include "results/RunRecord.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kestran::results {

// A run that has nothing to export in the form asked for.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "per-2440 attempt 2", or "plan's own run" for an empty step.
std::string StepText(const std::string &step, uint32_t attempt);

// PER run: the PER cycles table; PER sweep: the PER points table; RX sweep: the RX points
// table. Throws ExportError for a command that has no table.
std::string ExportCsv(const StoredRun &run);
std::string ExportJson(const StoredRun &run);
std::string ExportJUnit(const StoredRun &run);

} // namespace kestran::results
