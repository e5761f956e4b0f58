#include "results/server/Postgres.h"

#include "platform/PrintableText.h"

#include <libpq-fe.h>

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

// Waits until the connection's socket can be read; false when `timeout` passed first.
bool WaitReadable(int socket, std::chrono::milliseconds timeout) {
#ifdef _WIN32
    WSAPOLLFD poll{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    return WSAPoll(&poll, 1, static_cast<INT>(timeout.count())) > 0;
#else
    pollfd wait{socket, POLLIN, 0};
    return poll(&wait, 1, static_cast<int>(timeout.count())) > 0;
#endif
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

PgConnection::PgConnection(const std::vector<std::string> &keywords,
                           const std::vector<std::string> &values, std::string name,
                           std::chrono::milliseconds answerTimeout)
    : name_(std::move(name)), answerTimeout_(answerTimeout) {
    std::vector<const char *> keys;
    std::vector<const char *> texts;
    for (size_t i = 0; i < keywords.size(); ++i) {
        keys.push_back(keywords[i].c_str());
        texts.push_back(values[i].c_str());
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
}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

void PgConnection::Fail(const std::string &why) {
    throw StoreError(name_, why);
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
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout_;
    while (PQisBusy(connection_) != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(PQsocket(connection_), left)) {
            // A server that does not answer is left: nothing it may yet do is waited for.
            PQfinish(connection_);
            connection_ = nullptr;
            Fail("no answer within " + std::to_string(answerTimeout_.count() / 1000) + " s");
        }
        if (PQconsumeInput(connection_) == 0)
            Fail(Message(PQerrorMessage(connection_)));
    }
    PgResult last(nullptr);
    std::string failure;
    while (pg_result *result = PQgetResult(connection_)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && failure.empty())
            failure = Message(PQresultErrorMessage(result));
        last = PgResult(result);
    }
    if (!failure.empty())
        Fail(failure);
    return last;
}

} // namespace kestran::results
