// The reply body's bound in the real HTTP client: a GET through libcurl to a server on
// loopback that answers with the input's status line, Content-Length headers and body,
// plain or in chunks, while the request carries the input's bound.
//
// Input (bytes):
//   0      bit 0 chunked; bit 1 the request has a bound; bit 2 a Content-Length header;
//          bit 3 a second Content-Length, of the other length given; bit 4 status 500;
//          bit 5 the declared length is the largest number the client reads (18 nines)
//   1-4    the bound, little-endian, modulo 300000
//   5-8    the declared length, little-endian, modulo 300000
//   9-12   the second declared length, the same way
//   13...  the body's pieces: two bytes each, little-endian, a piece's size modulo 40000, at
//          most 16 pieces; the body's bytes are a fixed pattern. Chunked, each piece is a chunk
//          (a piece of 0 ends the chunks early); plain, the pieces go out one after another.
//
// Properties: a reply that declares more than its bound, or brings more than its bound or
// (in chunks) than it declares, ends in Error with no response and a logged error; one that
// is cut short of its declared length fails; any other arrives whole, exactly the bytes sent
// (a plain body up to its declared length). A finished body never passes the bound or the
// declared length.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FuzzSupport.h"
#include "platform/engine/MainThread.h"
#include "platform/http/CurlClient.h"

namespace {

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The loopback listener, opened once per process.
int listener(int& port) {
    static int fd = -1;
    static int boundPort = 0;
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            qbfuzz::fail("replybody: no loopback listener");
        boundPort = ntohs(a.sin_port);
    }
    port = boundPort;
    return fd;
}

// Accepts one connection, reads the request's head, sends the reply and closes; a client
// that stops reading (a refused body) makes the sending fail, which ends it.
void serveOnce(int fd, const std::string& reply) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 8000) <= 0) return;
    const int c = accept(fd, nullptr, nullptr);
    if (c < 0) return;
    timeval limit{4, 0};
    setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
    }
    size_t sent = 0;
    while (sent < reply.size()) {
        const ssize_t n = send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(c, SHUT_WR);
    while (recv(c, buf, sizeof buf, 0) > 0) {
    }
    close(c);
}

char patternByte(size_t i) { return static_cast<char>('a' + (i * 7 + i / 251) % 26); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 13) return 0;
    const uint8_t flags = data[0];
    const bool chunked = flags & 1;
    const int64_t bound = (flags & 2) ? int64_t{le32(data + 1) % 300000} : -1;
    const bool bigDeclared = flags & 32;
    const int64_t declaredOne = bigDeclared ? int64_t{999999999999999999} : int64_t{le32(data + 5) % 300000};
    const int64_t declaredTwo = int64_t{le32(data + 9) % 300000};
    std::vector<int64_t> declared;
    if (flags & 4) declared.push_back(declaredOne);
    if ((flags & 4) && (flags & 8)) declared.push_back(declaredTwo);
    const int64_t minDeclared = declared.empty() ? -1 : *std::min_element(declared.begin(), declared.end());
    const int status = (flags & 16) ? 500 : 200;

    std::vector<size_t> pieces;
    for (size_t at = 13; at + 1 < size && pieces.size() < 16; at += 2) {
        const size_t piece = (static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8) % 40000;
        if (chunked && piece == 0) break;
        pieces.push_back(piece);
    }
    std::string body;
    std::string wire;
    for (size_t piece : pieces) {
        std::string part;
        for (size_t i = 0; i < piece; ++i) part += patternByte(body.size() + i);
        body += part;
        if (chunked) {
            char line[32];
            std::snprintf(line, sizeof line, "%zx\r\n", piece);
            wire += line + part + "\r\n";
        } else {
            wire += part;
        }
    }
    if (chunked) wire += "0\r\n\r\n";
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (chunked) head += "Transfer-Encoding: chunked\r\n";
    for (int64_t d : declared) head += "Content-Length: " + std::to_string(d) + "\r\n";
    head += "\r\n";

    qbfuzz::resetEngine();
    const int errorsBefore = qbfuzz::loggedErrors();
    int port = 0;
    const int fd = listener(port);
    std::thread server(serveOnce, fd, head + wire);
    auto client = std::make_shared<http::CurlClient>();
    auto request = client->createGet("http://127.0.0.1:" + std::to_string(port) + "/reply", nullptr);
    request->keepAlive = false;
    request->maxBodyBytes = bound;
    request->timeoutSeconds = 5;
    request->send();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!request->isDone() && std::chrono::steady_clock::now() < end) {
        engine::MainThread::drain();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    server.join();
    const bool done = request->isDone();
    const http::RequestState state = request->state();
    const std::shared_ptr<http::Response> response = request->response();
    const std::string errorText = request->errorText();
    request.reset();
    client.reset();
    engine::MainThread::drain();
    if (!done) qbfuzz::fail("replybody: the request has no outcome after 8 s");

    const std::string where = std::string(chunked ? "chunked" : "plain") + ", " + std::to_string(body.size()) +
                              " bytes sent, declared " + std::to_string(minDeclared) + " (" +
                              std::to_string(declared.size()) + " headers), bound " + std::to_string(bound) +
                              ", state " + http::stateName(state) + ": " + errorText;
    // Safety, whatever the reply: nothing past the bound or the declared length is kept,
    // and a failed transfer keeps no response.
    if (state == http::RequestState::Finished) {
        if (!response) qbfuzz::fail("replybody: a finished request without a response; " + where);
        const size_t got = response->data.size();
        if ((bound >= 0 && static_cast<int64_t>(got) > bound) || (minDeclared >= 0 && static_cast<int64_t>(got) > minDeclared))
            qbfuzz::fail("replybody: a body of " + std::to_string(got) + " bytes was kept; " + where);
        if (std::string(response->data.begin(), response->data.end()) != body.substr(0, got))
            qbfuzz::fail("replybody: the body kept is not the body sent; " + where);
    } else if (response) {
        qbfuzz::fail("replybody: a failed request keeps a response; " + where);
    }

    // The outcome, where the reply leaves one outcome only. Two different lengths may be
    // refused by the library itself, so they are held to the safety above alone.
    if (declared.size() == 2 && declared[0] != declared[1]) return 0;
    const int64_t arriving = chunked || minDeclared < 0 ? static_cast<int64_t>(body.size())
                                                        : std::min<int64_t>(static_cast<int64_t>(body.size()), minDeclared);
    const char* refusal = nullptr;
    if (bound >= 0 && minDeclared > bound) refusal = "bytes, more than the";
    else if (chunked && minDeclared >= 0 && static_cast<int64_t>(body.size()) > minDeclared) refusal = "bytes it declares";
    else if (bound >= 0 && arriving > bound) refusal = "bytes a reply to it may have";
    const bool cutShort = !chunked && minDeclared >= 0 && static_cast<int64_t>(body.size()) < minDeclared;
    if (refusal) {
        if (state != http::RequestState::Error || errorText.find(refusal) == std::string::npos)
            qbfuzz::fail(std::string("replybody: not refused with \"") + refusal + "\"; " + where);
        if (qbfuzz::loggedErrors() == errorsBefore) qbfuzz::fail("replybody: a refusal without a logged error; " + where);
    } else if (cutShort) {
        if (state == http::RequestState::Finished) qbfuzz::fail("replybody: a body cut short finished; " + where);
    } else {
        if (state != http::RequestState::Finished || response->statusCode != status ||
            static_cast<int64_t>(response->data.size()) != arriving)
            qbfuzz::fail("replybody: a reply within its bounds did not arrive whole; " + where);
    }
    return 0;
}
