// The development server: one request's bytes (request line, headers and body, as they
// arrive on a connection) through the HTTP reader the server is built on, the server's
// request check and its dispatch, against a player store in this process's scratch folder.
// After each input the store passes PRAGMA integrity_check, and when no request of the input
// was answered with success (a refusal, bad input, a server error) nothing was committed.
//
// Input: byte 0 bit 0 set: the harness signs the posted fields as the client does (the
// "ts" field, when posted, becomes the current time and "zz" the signature; a posted "zz"
// is replaced, a missing one appended), so the dispatch is reached; clear: the fields are
// checked as posted. Bit 1 set: a posted "t" of "@" becomes the token of an account the
// harness keeps logged in. The rest is the request as sent. The HTTP reader bounds a body
// at 1 MiB (the server's payload limit, set here as the server sets it); the run bounds
// the input with libFuzzer's -max_len.
//
// The seeds (DevServerSeeds.h, written by fuzz_seeds) hold requests of every kind the server
// serves, with ids a fresh store holds once the kept account has finished the tutorial.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DevServer.h"
#include "FuzzSupport.h"
#include "SignedRequest.h"
#include "net/MsgPackReader.h"

namespace {

using qbfuzz::kServerLoginName;
using qbfuzz::kServerPassword;
using qbfuzz::kServerSalt;
using qbfuzz::kServerTsDiff;

struct Harness {
    std::unique_ptr<qbserver::DevServer> dev;
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::string storePath;
    sqlite3* watch = nullptr;  // a reader of the store: its data version moves with every commit

    std::mutex mutex;
    bool sign = false;
    bool useToken = false;
    std::string token;
    int successes = 0;  // requests of the input answered with success
    std::atomic<int64_t> now{1800000000};  // the server's clock, in Unix seconds

    Harness() {
        const std::string dir = qbfuzz::scratchDir() + "dev-server";
        qbserver::ServerOptions options;
        options.dataDir = dir;
        options.salt = kServerSalt;
        options.tsDiff = kServerTsDiff;
        options.log = [](const std::string&) {};
        // Each input runs hours after the one before: past the freshness window, so the
        // signatures the server remembers from earlier inputs never refuse a later one.
        options.clock = [this] { return now.load(); };
        dev = std::make_unique<qbserver::DevServer>(options);
        storePath = dir + "/players.db";
        token = dev->players().createAccount("fuzz-device", "en", kServerLoginName, kServerPassword).token;
        if (sqlite3_open_v2(storePath.c_str(), &watch, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qbfuzz::fail("cannot open the player store to watch it");

        // The server's own HTTP limits.
        http.set_read_timeout(10, 0);
        http.set_write_timeout(10, 0);
        http.set_payload_max_length(1 << 20);
        http.set_keep_alive_timeout(1);
        http.Post("/api.php", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            std::lock_guard<std::mutex> lock(mutex);
            qbtest::RequestCheck check(kServerSalt, kServerTsDiff);
            qbtest::GameRequest request;
            if (sign) {
                qbtest::FormRead form = qbtest::readForm(req, reader);
                if (!form.refusal.empty()) {
                    res.status = 413;
                    res.set_content(form.refusal, "text/plain");
                    return;
                }
                prepare(form.fields, check);
                request = check.check(req.path, std::move(form.fields));
            } else {
                request = check.check(req, reader);
            }
            qbserver::DevServer::Answer a = dev->answer(request);
            if (succeeded(a, request.field("e"))) ++successes;
            res.status = a.status;
            res.set_content(a.body, a.contentType);
        });
        port = http.bind_to_any_port("127.0.0.1");
        if (port <= 0) qbfuzz::fail("no free port on 127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The client's signing of the fields, with the kept account's token where asked for.
    void prepare(qbtest::FormFields& fields, const qbtest::RequestCheck& check) const {
        bool hasSignature = false;
        for (auto& [name, value] : fields) {
            if (name == "ts") value = std::to_string(now.load());
            if (name == "t" && useToken && value == "@") value = token;
            if (name == "zz") hasSignature = true;
        }
        const std::string signature = check.signatureOf(fields);
        if (!hasSignature) fields.emplace_back("zz", signature);
        for (auto& [name, value] : fields)
            if (name == "zz") value = signature;
    }

    static bool succeeded(const qbserver::DevServer::Answer& a, const std::string& format) {
        if (a.status != 200) return false;
        std::optional<Value> reply;
        if (format == "j") {
            Value v = Value::parse(a.body, nullptr, false);
            if (!v.is_discarded()) reply = v;
        } else {
            reply = MsgPackReader::decode(reinterpret_cast<const uint8_t*>(a.body.data()), a.body.size());
        }
        if (!reply || !reply->is_object() || !reply->contains("suc")) qbfuzz::fail("a reply without \"suc\"");
        const Value& suc = (*reply)["suc"];
        return suc == 1 || suc == "1";
    }

    int64_t dataVersion() const {
        sqlite3_stmt* stmt = nullptr;
        int64_t v = -1;
        if (sqlite3_prepare_v2(watch, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            v = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return v;
    }

    std::string integrity() const {
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(watch, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) out += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }

    // The kept account's token, logged in again when a request ended it.
    void keepLoggedIn() {
        if (dev->players().accountOf(token)) return;
        token = dev->players().login("fuzz-device", kServerLoginName, kServerPassword).token;
    }
};

// Sends the bytes on a new connection, ends the sending side and reads to the end.
void sendRequest(int port, const uint8_t* data, size_t size) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) qbfuzz::fail("no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) qbfuzz::fail("cannot connect to the server");
    timeval limit{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server closed early: a refused request
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buf[4096];
    while (::recv(fd, buf, sizeof buf, 0) > 0) {
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Harness* harness = new Harness();  // serves for the whole run
    Harness& h = *harness;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        h.keepLoggedIn();
        h.sign = (data[0] & 1) != 0;
        h.useToken = (data[0] & 2) != 0;
        h.successes = 0;
        h.now += 3 * 3600;
    }
    const int64_t before = h.dataVersion();
    sendRequest(h.port, data + 1, size - 1);
    std::lock_guard<std::mutex> lock(h.mutex);
    const std::string check = h.integrity();
    if (check != "ok") qbfuzz::fail("the player store fails its integrity check: " + check);
    if (h.successes == 0 && h.dataVersion() != before)
        qbfuzz::fail("requests answered with a failure (or not at all) changed the player store");
    return 0;
}
