// The development server's connections over real TLS on loopback: a client that trickles its
// request is closed at the whole-request deadline, a chunked post over the body bound gets
// its 413 (not a reset), and the worker pool lets a burst's idle workers go.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <functional>

#include "DevServerTestFixture.h"

namespace {

using namespace qbservertest;

class DevServerConnectionTest : public QbServerGameTest {
protected:
    // sendBuffer: a fixed send buffer, so that the client cannot hand a long body to the
    // kernel at once and has sent all of it only once the server read nearly all of it.
    int connectRaw(int sendBuffer = 0) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (sendBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server->port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
        return fd;
    }
    // A TLS client on a raw socket (no certificate check: the test's own server). A write
    // after the server closed fails with EPIPE here instead of a signal.
    struct RawTls {
        SSL_CTX* ctx = nullptr;
        SSL* ssl = nullptr;
        int fd = -1;
        sigset_t pipe{}, before{};
        bool connected = false;
        explicit RawTls(int socket) : fd(socket) {
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, &before);
            ctx = SSL_CTX_new(TLS_client_method());
            ssl = SSL_new(ctx);
            SSL_set_fd(ssl, fd);
            connected = SSL_connect(ssl) == 1;
        }
        ~RawTls() {
            SSL_free(ssl);
            ::close(fd);
            SSL_CTX_free(ctx);
            const timespec none{0, 0};
            while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
            }
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
        }
        bool write(const std::string& bytes) {
            return bytes.empty() || SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
        }
        // One HTTP reply: its headers and as much body as its Content-Length says.
        std::string readReply() {
            std::string out;
            char buffer[4096];
            for (int n; (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;) {
                out.append(buffer, static_cast<size_t>(n));
                const size_t end = out.find("\r\n\r\n");
                const size_t length = out.find("Content-Length: ");
                if (end != std::string::npos && length != std::string::npos && length < end &&
                    out.size() >= end + 4 + std::stoul(out.substr(length + 16)))
                    break;
            }
            return out;
        }
    };
    // Waits for a condition the server reaches on its own threads, at most `limit`.
    static bool eventually(const std::function<bool()>& reached, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!reached()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
};

// Each byte arrives well within the per-read time-out, so only a deadline for the whole
// request can end such a connection; a prompt client on the same server is served.
TEST_F(DevServerConnectionTest, AClientThatTricklesItsRequestIsClosedAtTheWholeRequestDeadline) {
    tuneOptions = [](qbserver::ServerOptions& o) { o.requestDeadline = std::chrono::milliseconds(1000); };
    restartServer();
    const std::string body(300, 'x');
    const std::string request = "POST /api.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;

    RawTls client(connectRaw());
    size_t sent = 0;
    // Cut during the handshake: the deadline counts it too.
    bool closed = !client.connected;
    // One byte every 20 ms: the whole request would take more than 8 s.
    while (!closed && sent < request.size()) {
        if (!client.write(request.substr(sent, 1))) {
            closed = true;
            break;
        }
        ++sent;
        pollfd p{client.fd, POLLIN, 0};
        if (::poll(&p, 1, 20) == 1) {
            char reply[256];
            closed = SSL_read(client.ssl, reply, sizeof reply) <= 0;
            if (!closed) break;  // the server answered a whole request
        }
    }
    EXPECT_TRUE(closed) << "the server read the whole trickled request of " << request.size() << " bytes";
    EXPECT_LT(sent, request.size());
    EXPECT_TRUE(eventually([&] { return logged("that did not send a whole request within 1 s (handshake, headers and body)"); }))
        << logText();

    GameReply prompt = call({{"i", R"({"lb":[]})"}}, "");
    EXPECT_TRUE(prompt.ok()) << prompt.text;
}

struct ChunkedBody {
    size_t left;
};

size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
    auto* body = static_cast<ChunkedBody*>(user);
    const size_t n = std::min(size * count, body->left);
    std::memset(buffer, 'x', n);
    body->left -= n;
    return n;
}

// As connectRaw's sendBuffer.
int smallSendBuffer(void*, curl_socket_t fd, curlsocktype) {
    const int size = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    return CURL_SOCKOPT_OK;
}

size_t keepReply(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The body has no declared length, so the server learns that it is too long only while reading
// it: it reads the rest and drops it, and the client gets the refusal.
TEST_F(DevServerConnectionTest, AChunkedPostOverTheBodyBoundGetsThe413NotAReset) {
    const qbtest::FormLimits limits;
    ChunkedBody body{3 * 1024 * 1024};
    ASSERT_GT(body.left, limits.maxBodyBytes);
    ASSERT_LT(body.left - limits.maxBodyBytes, limits.maxDrainBytes);
    std::string reply;
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    const std::string url = server->baseUrl() + "/api.php";
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, server->certificate().certPath.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &body);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, smallSendBuffer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    const CURLcode done = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const std::string tooLong = "the body is longer than " + std::to_string(limits.maxBodyBytes) + " bytes";
    ASSERT_EQ(done, CURLE_OK) << curl_easy_strerror(done);
    EXPECT_EQ(status, 413);
    EXPECT_EQ(reply, tooLong);
    EXPECT_EQ(body.left, 0u) << "the client could not send its whole body";
    EXPECT_TRUE(logged("refused a request (413): " + tooLong)) << logText();


    // A client that sends its whole body before it reads (libcurl above stops sending once
    // the refusal arrives): it is read to the end, so it is not reset and reads the refusal.
    RawTls raw(connectRaw(64 * 1024));
    ASSERT_TRUE(raw.connected);
    const std::string chunk(64 * 1024, 'x');
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    bool sentAll = raw.write("POST /api.php HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n\r\n");
    for (int i = 0; sentAll && i < 48; ++i) sentAll = raw.write(size + chunk + "\r\n");
    sentAll = sentAll && raw.write("0\r\n\r\n");
    EXPECT_TRUE(sentAll) << "the connection was reset while the client sent its body";
    const std::string answer = raw.readReply();
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find(tooLong), std::string::npos) << answer;

    GameReply after = call({{"i", R"({"lb":[]})"}}, "");
    EXPECT_TRUE(after.ok()) << after.text;
}

// A burst of connections grows the pool past the floor; once they are gone, the idle
// workers leave down to it, and the pool grows again for the next request.
TEST_F(DevServerConnectionTest, IdleWorkersLeaveThePoolAfterABurstDownToItsFloor) {
    const size_t floor = 2, burst = 12;
    tuneOptions = [&](qbserver::ServerOptions& o) {
        o.minWorkers = floor;
        o.workerIdle = std::chrono::milliseconds(100);
    };
    restartServer();
    // Connections that send nothing each hold a worker in the handshake.
    std::vector<int> held;
    for (size_t i = 0; i < burst; ++i) held.push_back(connectRaw());
    EXPECT_TRUE(eventually([&] { return server->workerCount() >= burst; })) << server->workerCount() << " workers";
    for (int fd : held) ::close(fd);
    EXPECT_TRUE(eventually([&] { return server->workerCount() == floor; })) << server->workerCount() << " workers";

    GameReply r = call({{"i", R"({"lb":[]})"}}, "");
    EXPECT_TRUE(r.ok()) << r.text;
}

}  // namespace
