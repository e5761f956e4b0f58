#pragma once
// Runs kestran-cli in-process on the sample profiles and splits what it printed into lines.

#include "cli/RunCli.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestran::cli {

using Lines = std::vector<std::string>;

inline const std::string kSampleConfig = KESTRAN_SOURCE_DIR "/config";
inline const std::string kSimulatedNote = "kestran-cli: adapter: simulated bench";

inline Lines SplitLines(const std::string &text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of a file the run wrote.
inline Lines ReadLines(const std::filesystem::path &path) {
    std::ifstream file(path);
    Lines lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// A CSV row without its closing adapter and version columns (campaign/CsvTables.h); the
// adapter may be quoted.
inline std::string WithoutSource(const std::string &row) {
    const size_t version = row.rfind(',');
    if (version == std::string::npos || version == 0)
        return row;
    const size_t adapter =
        row[version - 1] == '"' ? row.rfind(",\"", version - 1) : row.rfind(',', version - 1);
    return adapter == std::string::npos ? row : row.substr(0, adapter);
}

struct CliRun {
    int status = -1;
    Lines out;
    Lines err;              // without the simulated-bench note
    bool announced = false; // whether that note was printed

    bool Says(const std::string &line) const {
        return std::find(out.begin(), out.end(), line) != out.end();
    }
};

// `args` after the program's name; the sample profiles unless `args` name a folder.
inline CliRun RunCliLines(std::vector<std::string> args, const CliEnvironment &environment = {}) {
    if (std::find(args.begin(), args.end(), "--config") == args.end())
        args.insert(args.begin(), {"--config", kSampleConfig});
    std::ostringstream out;
    std::ostringstream err;
    StreamOutput outStream(out, "standard output");
    StreamOutput errStream(err, "standard error");
    CliRun run;
    run.status = RunCli(args, outStream, errStream, environment);
    run.out = SplitLines(out.str());
    for (const std::string &line : SplitLines(err.str())) {
        if (line == kSimulatedNote)
            run.announced = true;
        else
            run.err.push_back(line);
    }
    return run;
}

} // namespace kestran::cli
