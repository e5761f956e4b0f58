#include "results/server/Postgres.h"

#include "platform/PrintableText.h"

#include <libpq-fe.h>

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace kestran::results {

namespace {

// libpq's messages end with a line break, and may hold several lines.
std::string Message(const char *text) {
    std::string message = text != nullptr ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    for (char &c : message)
        if (c == '\n')
            c = ' ';
    return platform::PrintableText(message.empty() ? "no answer" : message);
}

// How often a wait looks whether the sender was told to stop.
constexpr std::chrono::milliseconds kStopLook{100};

// Whether the socket can be read (or written, with `toWrite`) within `timeout`; false also
// when a signal cut the wait short.
bool SocketReady(int socket, bool toWrite, std::chrono::milliseconds timeout) {
#ifdef _WIN32
    WSAPOLLFD poll{static_cast<SOCKET>(socket),
                   static_cast<SHORT>(POLLRDNORM | (toWrite ? POLLWRNORM : 0)), 0};
    return WSAPoll(&poll, 1, static_cast<INT>(timeout.count())) > 0;
#else
    pollfd wait{socket, static_cast<short>(POLLIN | (toWrite ? POLLOUT : 0)), 0};
    return poll(&wait, 1, static_cast<int>(timeout.count())) > 0;
#endif
}

std::string Duration(std::chrono::milliseconds time) {
    return time.count() % 1000 == 0 ? std::to_string(time.count() / 1000) + " s"
                                    : std::to_string(time.count()) + " ms";
}

} // namespace

PgResult::PgResult(pg_result *result) : result_(result, PQclear) {}

int PgResult::Rows() const {
    return PQntuples(result_.get());
}

bool PgResult::IsNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

std::string PgResult::Text(int row, int column) const {
    return PQgetvalue(result_.get(), row, column);
}

PgConnection::PgConnection(const ServerTarget &target, std::function<bool()> keepGoing)
    : name_(target.name), timeout_(target.timeout), keepGoing_(std::move(keepGoing)) {
    std::vector<const char *> keys;
    std::vector<const char *> texts;
    for (size_t i = 0; i < target.keywords.size(); ++i) {
        keys.push_back(target.keywords[i].c_str());
        texts.push_back(target.values[i].c_str());
    }
    keys.push_back(nullptr);
    texts.push_back(nullptr);
    connection_ = PQconnectdbParams(keys.data(), texts.data(), 0);
    if (connection_ == nullptr)
        throw StoreError(name_, "out of memory");
    if (PQstatus(connection_) != CONNECTION_OK) {
        const std::string why = Message(PQerrorMessage(connection_));
        PQfinish(connection_);
        connection_ = nullptr;
        throw StoreError(name_, why);
    }
    // The server's notices ("already exists, skipping") are no news for the operator.
    PQsetNoticeProcessor(
        connection_, [](void *, const char *) {}, nullptr);
    // Statements are sent and answered at our pace, so that every wait has its limit.
    if (PQsetnonblocking(connection_, 1) != 0)
        GiveUp(Message(PQerrorMessage(connection_)));
}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

bool PgConnection::Open() const {
    return connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK;
}

void PgConnection::Fail(const std::string &why) {
    throw StoreError(name_, why);
}

void PgConnection::GiveUp(const std::string &why) {
    // Nothing the server may yet do is waited for.
    PQfinish(connection_);
    connection_ = nullptr;
    Fail(why);
}

void PgConnection::Await(bool toWrite, std::chrono::steady_clock::time_point deadline,
                         const std::string &late) {
    for (;;) {
        if (keepGoing_ && !keepGoing_())
            GiveUp("the sending was stopped");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            GiveUp(late);
        if (SocketReady(PQsocket(connection_), toWrite, std::min(left, kStopLook)))
            break;
    }
    // Also while sending: the server may answer (an error) before it has read everything.
    if (PQconsumeInput(connection_) == 0)
        Fail(Message(PQerrorMessage(connection_)));
}

// Until libpq has handed the whole statement to the system; a server that takes nothing of it
// within the timeout is given up.
void PgConnection::SendWhole() {
    for (;;) {
        const int flushed = PQflush(connection_);
        if (flushed == 0)
            return;
        if (flushed < 0)
            Fail(Message(PQerrorMessage(connection_)));
        Await(true, std::chrono::steady_clock::now() + timeout_,
              "the server took nothing of the statement for " + Duration(timeout_));
    }
}

PgResult PgConnection::Execute(const std::string &sql, const Parameters &parameters) {
    if (connection_ == nullptr)
        Fail("the connection was given up");
    std::vector<const char *> values;
    for (const std::optional<std::string> &parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    // Without parameters the simple protocol, which takes several statements at once.
    const int sent = values.empty() ? PQsendQuery(connection_, sql.c_str())
                                    : PQsendQueryParams(connection_, sql.c_str(),
                                                        static_cast<int>(values.size()), nullptr,
                                                        values.data(), nullptr, nullptr, 0);
    if (sent == 0)
        Fail(Message(PQerrorMessage(connection_)));
    SendWhole();
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    PgResult last(nullptr);
    std::string failure;
    for (;;) {
        while (PQisBusy(connection_) != 0)
            Await(false, deadline, "no answer within " + Duration(timeout_));
        pg_result *result = PQgetResult(connection_);
        if (result == nullptr)
            break;
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.empty()) {
            // Its first line: the rest may quote the whole row.
            const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
            failure = Message(primary != nullptr ? primary : PQresultErrorMessage(result));
        }
        last = PgResult(result);
    }
    if (!failure.empty())
        Fail(failure);
    return last;
}

} // namespace kestran::results
