#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "DevServer.h"

#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>

#include "PlayerStoreStars.h"
#include "ShopContent.h"
#include "foundation/QB_Setting.h"

namespace qbserver {

namespace fs = std::filesystem;

// These codes travel as err_code inside a reply envelope with suc 0; they are not HTTP statuses.
const char* const DevServer::kNotServedCode = "900404";
const char* const DevServer::kBadInputCode = "900400";

namespace {

const char* const kServerErrorCode = "900500";
const char* const kAppMin = "1.0.0";

// A 32-bit whole number in decimal digits (an optional leading "-"), nothing else.
std::optional<int32_t> devServerInt32(const std::string& s) {
    int32_t v = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin == end || (*begin != '-' && !std::isdigit(static_cast<unsigned char>(*begin)))) return std::nullopt;
    auto r = std::from_chars(begin, end, v);
    // from_chars stops at the first character that is no digit, so the end must be compared too:
    // "12a" parses as 12 but leaves "a" over and is refused. 2147483648 sets an out-of-range error
    // and is refused as well.
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// Gives the handlers a number already known to fit 32 bits. Anything else leaves as BadInput,
// which dispatch() answers with the missing-parameters code, so handlers need no error path of
// their own.
int intField(const qbtest::GameRequest& r, const char* name) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    std::optional<int32_t> v = devServerInt32(r.field(name));
    if (!v) throw BadInput(std::string("field ") + name + " is not a whole number of 32 bits");
    return *v;
}

// The most entries a list or object of a request may have.
constexpr size_t kDevServerMaxEntries = 100;

// A JSON value as a 32-bit whole number (a number, or its digits as text when text is allowed).
std::optional<int32_t> devServerJsonInt32(const Value& v, bool textToo) {
    // Unsigned values come first because is_number_integer() is true for them too, and reading a
    // huge one as int64_t would wrap: 18446744073709551615 would turn into -1 and pass the range
    // check below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
        return static_cast<int32_t>(v.get<uint64_t>());
    }
    if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(n);
    }
    // Some fields carry an id as text: with textToo set, "12" and 12 both give 12. A fraction such
    // as 12.0 is neither integer kind and falls through to nullopt.
    if (textToo && v.is_string()) return devServerInt32(v.get<std::string>());
    return std::nullopt;
}

// A field holding the JSON text of a list of ids: at most 100, each a 32-bit whole number.
std::vector<int32_t> devServerIdList(const qbtest::GameRequest& r, const char* name, bool allowEmpty) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    Value list;
    try {
        // Parsed inside a try so that broken JSON is reported as the client's bad input; the
        // parser's own exception would reach dispatch() as a general server error.
        list = Value::parse(r.field(name));
    } catch (const std::exception&) {
        throw BadInput(std::string("field ") + name + " is not JSON");
    }
    if (!list.is_array()) throw BadInput(std::string("field ") + name + " is not a list");
    if (list.size() > kDevServerMaxEntries) throw BadInput(std::string("field ") + name + " has more than 100 entries");
    if (list.empty() && !allowEmpty) throw BadInput(std::string("field ") + name + " is an empty list");
    std::vector<int32_t> ids;
    for (const auto& e : list) {
        // Ids must be JSON numbers here: [12] is accepted, ["12"] is not. One bad entry refuses
        // the whole list, so a caller never works on part of it.
        std::optional<int32_t> id = devServerJsonInt32(e, false);
        if (!id) throw BadInput(std::string("field ") + name + " holds an id that is not a 32-bit whole number");
        ids.push_back(*id);
    }
    return ids;
}

// The limit counts bytes, not characters: with 64, a name in three-byte UTF-8 characters can have
// 21 of them. An empty text passes, and a caller that needs content must test for it.
std::string textField(const qbtest::GameRequest& r, const char* name, size_t maxLength) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    std::string v = r.field(name);
    if (v.size() > maxLength) throw BadInput(std::string("field ") + name + " is too long");
    return v;
}

// An empty text is not JSON and is refused like any other broken one. Only the syntax is checked
// here; the callers test for the object or list they expect.
Value jsonField(const qbtest::GameRequest& r, const char* name) {
    try {
        return Value::parse(r.field(name));
    } catch (const std::exception&) {
        throw BadInput(std::string("field ") + name + " is not JSON");
    }
}

// Exactly 40 digits from 0-9 and a-f. Upper case, a slash or a dot fails, so a name that passes
// cannot point outside a folder it is appended to.
bool isHexName(const std::string& s) {
    return s.size() == 40 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The blocks an information request hands on to blocks(). handle() answers the content lists and
// addresses by name itself, and a name in neither group is only logged.
const char* const kUserBlocks[] = {"us", "ui", "uh", "ut", "ug", "uf", "uc", "se", "un", "uu", "ub", "ux",
                                   "pr", "mp", "tp", "tb", "ts", "sp", "ul", "ml", "mi", "uz", "ua",
                                   "st", "es", "fi", "fe", "ie", "ct", "um", "up", "pp", "ab"};

// The kinds served besides the information requests.
const char* const kDevServerRoutes[] = {"u/r", "u/l", "u/t", "u/c", "u/f", "t/a", "n/n", "h/s", "h/l", "h/t", "h/f", "f/s",
                                        "f/v", "f/y", "f/n", "f/r", "f/b", "m/g", "m/r", "r/g", "b/b", "g/u",
                                        "g/s", "g/e", "g/r", "g/c", "a/g", "h/u", "h/e", "h/w", "h/m",
                                        "p/p", "p/d", "p/v", "h/c", "h/a", "h/i", "h/p", "h/r"};

}  // namespace

// The fixed table first, then the star routes it does not list already, so a route known to both
// appears once.
std::vector<std::string> DevServer::servedRoutes() {
    std::vector<std::string> out(std::begin(kDevServerRoutes), std::end(kDevServerRoutes));
    for (const auto& r : starRoutes())
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    return out;
}

namespace {

bool isUserBlock(const std::string& k) {
    return std::any_of(std::begin(kUserBlocks), std::end(kUserBlocks), [&](const char* b) { return k == b; });
}

// Keeps the permission bits and drops the file type that st_mode also holds: a folder's 040775
// prints as "0775".
std::string octal(unsigned mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", mode & 07777);
    return buf;
}

// Makes the folder and every missing parent owner-only; an existing folder keeps its mode.
// Returns whether the last one was made here.
bool makeOwnerOnlyFolders(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return false;
    // Parents are made first, and the recursion ends at an existing folder, at the empty parent of
    // a relative name or at the root, whose parent is itself.
    fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) makeOwnerOnlyFolders(parent);
    // EEXIST is expected for a path with a trailing slash: the parent of "a/b/" is "a/b", which
    // the recursion has just made, so this mkdir finds it there.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make the folder " + folder.string() + ": " + std::strerror(errno));
    // The umask can only take bits away: set the mode exactly.
    ::chmod(folder.c_str(), 0700);
    return true;
}

// The data folder: made owner-only when missing; an existing one is used as it is, unless
// others can write to it (they could swap the key, the content or the players' file).
void openDataFolder(const std::string& dir) {
    // A folder made just now already has mode 0700, so only one that was there before needs the
    // checks below.
    if (makeOwnerOnlyFolders(dir)) return;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) throw std::runtime_error("cannot read the data folder " + dir + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) throw std::runtime_error("the data folder " + dir + " is not a folder");
    // Only write permission for the group or others is refused: 0755 passes, 0775 does not.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw std::runtime_error("the data folder " + dir + " is writable by others (mode " + octal(st.st_mode) +
                                 "); give a folder that only its owner can write to");
}

// Every file under the folder owner-only, every folder below it too.
void makeTreeOwnerOnly(const std::string& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // chmod follows a symbolic link, so changing a link here would change the mode of its
        // target, which may lie outside this folder.
        if (e.is_symlink()) continue;
        ::chmod(e.path().c_str(), e.is_directory() ? 0700 : 0600);
    }
}

}  // namespace

// Keeps one log entry on one line, whatever a client put into its text. The backslash is doubled
// so the result stays unambiguous: a real line break prints as \n, while a typed backslash and n
// print as \\n.
std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of UTF-8 text are negative and would count as control
        // characters below. As unsigned values they are 0x80 or more and pass through unchanged.
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// The caller must hold mutex_: it is not recursive, so locking it again here would be an error.
void LoginThrottle::forgetOld(int64_t now) {
    // Bounded by the names tried within the last minute; swept when it grows.
    if (names_.size() < 1024) return;
    // erase() returns the entry after the removed one, so the loop steps forward by itself only
    // when it keeps an entry.
    for (auto it = names_.begin(); it != names_.end();) {
        // Times are appended as attempts happen, so the last one tells whether an entry still
        // matters. An entry whose lock has run out and whose list is empty is dropped.
        bool recent = it->second.lockedUntil > now || (!it->second.wrong.empty() && it->second.wrong.back() > now - kWithinSeconds);
        it = recent ? std::next(it) : names_.erase(it);
    }
}

// Seconds left on the lock, or 0 when the name is free: with lockedUntil at 1000, a call at 940
// gives 60 and one at 1000 gives 0. It looks the name up with find(), so asking adds no entry.
int64_t LoginThrottle::lockedFor(const std::string& name, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(name);
    if (it == names_.end() || it->second.lockedUntil <= now) return 0;
    return it->second.lockedUntil - now;
}

// Returns true only for the attempt that starts a lock, which lets the caller log the lock once.
bool LoginThrottle::wrongPassword(const std::string& name, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swept before the reference below is taken, because the sweep may erase the very entry the
    // reference would point to.
    forgetOld(now);
    Name& n = names_[name];
    n.wrong.push_back(now);
    while (!n.wrong.empty() && n.wrong.front() <= now - kWithinSeconds) n.wrong.pop_front();
    if (static_cast<int>(n.wrong.size()) < kWrongPasswords) return false;
    // The attempts that led to the lock are forgotten, so once it ends the name has its full
    // number of tries again instead of being locked by the next miss.
    n.wrong.clear();
    n.lockedUntil = now + kLockSeconds;
    return true;
}

// Reached only after a login went through: the wrong attempts before it no longer count.
void LoginThrottle::loggedIn(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.erase(name);
}

// Every step throws on failure, so a constructed server has its certificate, content and stores
// ready and its port bound. Requests are not handled until start().
DevServer::DevServer(ServerOptions options) : options_(std::move(options)) {
    // Checked before anything is read from the folder, since the key, the content and the players'
    // file all come out of it.
    openDataFolder(options_.dataDir);
    const std::string tls = options_.dataDir + "/tls";
    // A key from an earlier start is used again, so the key hash that writeClientSettings() gives
    // the client stays the same from start to start.
    if (auto cert = qbtest::TestCertificate::loadFrom(tls)) {
        cert_ = *cert;
    } else {
        makeOwnerOnlyFolders(tls);
        cert_ = qbtest::TestCertificate::createIn(tls, 3650);
        makeTreeOwnerOnly(tls);
        log("made a new key and certificate in " + tls);
    }
    const std::string content = options_.dataDir + "/content";
    makeOwnerOnlyFolders(content);
    content_ = ContentPack::openOrBuild(content);
    if (content_.built()) {
        // Modes are set only when the content was built in this run; a pack that was there already
        // keeps its own.
        makeTreeOwnerOnly(content);
        log("made the content in " + content_.folder());
    }
    players_ = std::make_unique<PlayerStore>(options_.dataDir + "/players.db");
    // The store takes its time from now(), so a clock given in the options drives the stored times
    // and the freshness check alike.
    players_->setClock([this] { return now(); });
    players_->setHeroKinds(content_.startHeroes());
    players_->setMissionRules(ContentPack::mapRules(), ContentPack::growthRules().playerLevelExp);
    players_->setEnergyRefill(ContentPack::energyRefill().first, ContentPack::energyRefill().second);
    // Needs players_ to exist already: the star store is built on the player store and must not
    // outlive it.
    stars_ = std::make_unique<StarStore>(*players_, options_.seed, ContentPack::settingInt("timestamp_offset_daily_reset", 0));
    stars_->setPlayerExtractScale(options_.playerExtractScale);
    openTestStore();
    // Without an override both values are the client's own defaults. writeClientSettings()
    // compares against the same defaults to decide which lines to write.
    salt_ = options_.salt ? *options_.salt : QB_Setting::SECRET_SALT();
    tsDiff_ = options_.tsDiff ? *options_.tsDiff : QB_Setting::SECRET_TS_DIFF();

    server_ = std::make_unique<httplib::SSLServer>(cert_.certPath.c_str(), cert_.keyPath.c_str());
    if (!server_->is_valid()) throw std::runtime_error("TLS set-up failed");
    // Bounded reads (the TLS handshake and the first byte included), so a slow, broken or
    // idle client never holds a worker for long; and a pool that grows past the idle ones.
    server_->set_read_timeout(kReadTimeoutSeconds, 0);
    // Each whole request within its deadline too: set at the handshake's start, lifted once
    // the request is read (its handling is not limited), set again after each reply.
    deadlines_ = std::make_unique<RequestDeadlines>(options_.requestDeadline, [this](const std::string& line) { log(line); });
    // Hooked into the TLS context before the port is bound, so no connection can begin its
    // handshake unwatched.
    deadlines_->watch(server_->ssl_context());
    // httplib calls its logger once a response has been written. That moment is used here to set
    // the deadline for the connection's next request, not to log.
    server_->set_logger([this](const httplib::Request& req, const httplib::Response&) { deadlines_->replied(req.ssl); });
    server_->set_write_timeout(10, 0);
    // The same body limit the form reader has by default, so httplib and the reader agree on what
    // is too large.
    server_->set_payload_max_length(qbtest::FormLimits{}.maxBodyBytes);
    // An idle kept-alive connection holds a worker, and stopping waits for it: keep it short.
    server_->set_keep_alive_timeout(1);
    // httplib takes ownership of the returned pool and deletes it when listening ends, hence the
    // bare new.
    server_->new_task_queue = [this] {
        return new GrowingPool(kMaxWorkers, options_.minWorkers, options_.workerIdle, workers_);
    };
    // With a ContentReader, httplib leaves the body unread and check() pulls it in. That lets a
    // request be refused without reading its body, which is the case the Connection header below
    // handles.
    server_->Post("/api.php", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        qbtest::GameRequest request = requestCheck().check(req, reader);
        // Lifts the deadline before the request is handled, so a slow handler or a configured
        // reply delay cannot make the connection run out of time.
        deadlines_->requestRead(req.ssl);
        Answer a = answer(request);
        res.status = a.status;
        res.set_content(a.body, a.contentType);
        // A body left unread cannot be followed by another request on the connection.
        if (request.refusedUnread) res.set_header("Connection", "close");
    });
    // The group in the pattern captures what follows /content/, and serveContent() reads it as
    // matches[1]. A download has no body to wait for, so its deadline is lifted at once.
    server_->Get(R"(/content/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        deadlines_->requestRead(req.ssl);
        serveContent(req, res);
    });
    // The last net for what escapes a route. The details go to the log only; the client sees the
    // same short text each time.
    server_->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            // An exception_ptr can only be looked into by throwing it again. Something not derived
            // from std::exception keeps the text "unknown error".
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        log("error while answering " + req.path + ": " + what);
        res.status = 500;
        res.set_content("server error", "text/plain");
    });
    if (options_.port > 0) {
        if (!server_->bind_to_port("127.0.0.1", options_.port))
            throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
        port_ = options_.port;
    } else {
        // With no port configured the system picks a free one, which port_ records; httplib
        // reports failure with a negative number.
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no free port on 127.0.0.1");
    }
}

// The listener thread uses this object's members, so it must be joined before they are destroyed.
DevServer::~DevServer() { stop(); }

void DevServer::start() {
    thread_ = std::thread([this] {
        // Connections the client or the request deadline shut must not signal the workers,
        // which are started from here and inherit the mask.
        qbtest::blockBrokenPipeSignal();
        server_->listen_after_bind();
    });
    // Waits up to 1000 times 2 ms, about two seconds, for the listener to report that it runs. It
    // returns after that in either case, so it gives no proof that the server is up.
    for (int i = 0; i < 1000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// May be called more than once, as the destructor does after an explicit stop: the thread is
// joined only while it is joinable.
void DevServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

// Blocks until the listener ends without asking it to end; something else has to stop the server.
void DevServer::wait() {
    if (thread_.joinable()) thread_.join();
}

// Escapes every line here, in one place, so callers can put names, paths and other client text
// into a message as they are.
void DevServer::log(const std::string& line) const {
    const std::string safe = escapeForLog(line);
    if (options_.log) options_.log(safe);
    else std::cerr << "qb-server: " << safe << std::endl;
}

int64_t DevServer::now() const { return options_.clock ? options_.clock() : static_cast<int64_t>(std::time(nullptr)); }

// Written to a second file and renamed over the first, so a client reading at that moment finds
// either the old settings or the complete new ones.
void DevServer::writeClientSettings(const std::string& path) const {
    fs::path p(path);
    if (p.has_parent_path()) makeOwnerOnlyFolders(p.parent_path());
    std::string text = "# Written by qb-server for its client; rewritten on every start.\n";
    text += "APP_SERVER_URL=" + baseUrl() + "\n";
    text += "publicHashKey_U=" + cert_.publicKeySha1 + "\n";
    text += "publicHashKey_P=" + cert_.publicKeySha1 + "\n";
    text += "publicHashKey_R=" + cert_.publicKeySha1 + "\n";
    // Absolute, so the path holds whatever folder the client is started from.
    text += "DOWNLOAD_CA_FILE=" + fs::absolute(cert_.certPath).lexically_normal().string() + "\n";
    // The client signs with its defaults unless told otherwise.
    if (salt_ != QB_Setting::SECRET_SALT()) text += "SECRET_SALT=" + salt_ + "\n";
    if (tsDiff_ != QB_Setting::SECRET_TS_DIFF()) text += "SECRET_TS_DIFF=" + std::to_string(tsDiff_) + "\n";
    text += testStoreSettings(path);
    std::string tmp = path + ".writing";
    {
        // The inner block ends the stream's life, which flushes and closes the file before its
        // mode is set and it gets its final name.
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    ::chmod(tmp.c_str(), 0600);
    // The mode is already 0600 at this point, so the settings never stand under their final name
    // readable by others.
    fs::rename(tmp, path);
}

// The base of successful and failed replies alike: the content versions, the lowest app version
// and the server's time.
Value DevServer::envelope() const {
    Value ver = content_.versions();
    ver["app_min"] = kAppMin;
    return Value{{"suc", 1}, {"ver", ver}, {"ts", now()}};
}

// Starts from the same envelope and overwrites suc, so a failed reply still tells the client the
// versions and the time.
Value DevServer::failure(const std::string& code, const std::string& message) const {
    Value v = envelope();
    v["suc"] = 0;
    v["err_code"] = code;
    v["err_msg"] = message;
    return v;
}

// For requests turned away before a handler runs. The body is the plain reason with a real HTTP
// status, not an encoded envelope.
DevServer::Answer DevServer::refuse(int status, const std::string& why) const {
    log("refused a request (" + std::to_string(status) + "): " + why);
    Answer a;
    a.status = status;
    a.body = why;
    return a;
}

// Runs the same checks and handling as a network post, only without a connection and therefore
// without a deadline.
DevServer::Answer DevServer::answerForm(const std::string& path, qbtest::FormFields fields) {
    return answer(requestCheck().check(path, std::move(fields)));
}

// One step earlier than answerForm(): the body is parsed first, and a form the parser refuses gets
// 413 like an unread one from the network.
DevServer::Answer DevServer::answerBody(const std::string& path, std::string_view urlEncodedBody) {
    qbtest::FormRead form = qbtest::parseUrlEncoded(urlEncodedBody);
    if (!form.refusal.empty()) return refuse(413, form.refusal);
    return answerForm(path, std::move(form.fields));
}

// The cheap checks come first: form and signature, then age. Only then is the request matched
// against copies of itself, because the match relies on its signature and "ts" having been
// accepted.
DevServer::Answer DevServer::answer(const qbtest::GameRequest& request) {
    if (request.refusedUnread) return refuse(413, request.rejectReason);
    if (!request.accepted) return refuse(403, request.rejectReason);
    const int64_t clock = now();
    int64_t ts = 0;
    const std::string tsText = request.field("ts");
    auto parsed = std::from_chars(tsText.data(), tsText.data() + tsText.size(), ts);
    // The whole field must be the number; "123x" is refused rather than read as 123.
    if (parsed.ec != std::errc() || parsed.ptr != tsText.data() + tsText.size()) return refuse(403, "ts is not a number");
    // Looks both ways, as a client's clock may run ahead as well as behind. A "ts" exactly on
    // either edge still passes.
    if (ts < clock - kFreshnessWindowSeconds || ts > clock + kFreshnessWindowSeconds)
        return refuse(403, "ts " + std::to_string(ts) + " is more than " + std::to_string(kFreshnessWindowSeconds / 3600) +
                               " hours from the server's clock " + std::to_string(clock));
    // An information request only reads, and two of them with equal fields in one second (two
    // screens asking for the same list around a claim) sign alike: each is answered from the
    // state as it is now, or the second would show what the first saw.
    if (request.route.rfind("i:", 0) == 0) return dispatchGuarded(request).answer;
    // The signature covers every field, "ts" included: the same signature is the same request.
    // Every copy gets the first reply: the client's own re-send of a request whose reply it
    // lost, and the network popup's retry after it, send the same bytes.
    const PlayerStore::AppliedKey key{request.route, ts, request.field("zz")};
    std::shared_ptr<UnderWay> entry;
    {
        std::unique_lock<std::mutex> lock(underWayMutex_);
        auto it = underWay_.find(key.zz);
        if (it != underWay_.end()) {
            std::shared_ptr<UnderWay> first = it->second;  // kept while waiting, even if removed meanwhile
            // wait() gives the lock up while it sleeps, so the first request can finish. All
            // waiters share one condition variable, which is why each tests its own entry's done
            // flag.
            underWayDone_.wait(lock, [&] { return first->done; });
            Answer again = first->answer;
            lock.unlock();
            log("request " + request.route + " sent again: answered with its first reply");
            return again;
        }
        entry = std::make_shared<UnderWay>();
        // Done under the same lock as the search above, so of two equal requests arriving together
        // exactly one becomes the first and the other finds its entry.
        underWay_.emplace(key.zz, entry);
    }
    Answer a;
    // An exception must not leave this function before the entry is marked done, or the copies
    // waiting for it would never wake.
    try {
        a = answerOnce(request, key);
    } catch (const std::exception& ex) {
        log("request " + request.route + " failed: " + ex.what());
        a = Answer{500, "server error", "text/plain"};
    }
    {
        // Removed once answered: the store holds the applied ones from here on.
        std::lock_guard<std::mutex> lock(underWayMutex_);
        // The answer is set before the flag, both under the lock, so a woken copy reads a complete
        // answer. Copies that already wait hold the entry through their own pointer and outlast
        // the erase.
        entry->answer = a;
        entry->done = true;
        underWay_.erase(key.zz);
    }
    underWayDone_.notify_all();
    // The delay comes after the bookkeeping: the request is applied and its waiting copies are
    // released, and only this reply is held back. A copy sent during the delay finds the stored
    // reply.
    if (auto delay = options_.replyDelays.find(request.route); delay != options_.replyDelays.end()) {
        log("request " + request.route + " applied; its reply leaves in " + std::to_string(delay->second.count()) + " ms");
        std::this_thread::sleep_for(delay->second);
    }
    return a;
}

// Lenient where answer() is strict: a text that does not start with a number gives 0, and anything
// after the digits is ignored.
int64_t DevServer::requestTs(const qbtest::GameRequest& request) {
    int64_t ts = 0;
    const std::string text = request.field("ts");
    std::from_chars(text.data(), text.data() + text.size(), ts);
    return ts;
}

// Handles a request at most once as long as its record is kept: a stored reply is returned,
// otherwise the request is dispatched and a successful reply is stored. answer() lets only one
// copy at a time in here.
DevServer::Answer DevServer::answerOnce(const qbtest::GameRequest& request, const PlayerStore::AppliedKey& key) {
    if (std::optional<PlayerStore::Applied> done = players_->applied(key); done && done->reply) {
        Answer a;
        Value reply;
        try {
            reply = Value::parse(*done->reply);
        } catch (const std::exception&) {
            // Never applied again: a failure the client can show, the store as it is.
            log("request " + request.route + " sent again: its stored first reply does not read");
            a.body = qbtest::encodeReply(failure(kServerErrorCode, "server error"), request.field("e"), a.contentType);
            return a;
        }
        // The first reply's token is kept as its hash only: the copy brings a new one.
        if (reply.contains("access_token") && done->accountId) reply["access_token"] = players_->addToken(*done->accountId);
        log("request " + request.route + " sent again: answered with its first reply, as a repeat of an applied request");
        // Encoded anew rather than stored encoded, since the token in it may have just been
        // replaced.
        a.body = qbtest::encodeReply(reply, request.field("e"), a.contentType);
        return a;
    }
    // Each client's record is bounded, not the whole: a client past its share is refused
    // before anything is applied (applied, it would have to be recorded), and no one else is.
    const std::string client = clientOf(request);
    // Counted before the request is applied: with a limit of 3, the third request sees 2 and runs,
    // the fourth sees 3 and gets 503. Repeats were answered above and do not reach this count.
    if (const int64_t kept = players_->appliedCount(client); kept >= static_cast<int64_t>(options_.maxAppliedPerClient))
        return refuse(503, "too many recent requests from " + client + ": " + std::to_string(kept) +
                               " applied within the last " + std::to_string(kFreshnessWindowSeconds / 3600) + " hours");
    Dispatched d = dispatchGuarded(request);
    // Failed requests leave no record, so the same bytes sent later are handled again. The
    // is_object() test covers the empty reply that dispatchGuarded() leaves after an exception.
    if (d.reply.is_object() && d.reply.value("suc", 0) == 1) {
        Value kept = d.reply;
        // The token is blanked in a copy, so the store never holds it as text while this reply
        // still brings it to the client.
        if (kept.contains("access_token")) kept["access_token"] = "";
        try {
            // If keeping the record fails, the change is already made, so the client gets its
            // success all the same and only the log tells of it.
            players_->keepApplied(key, d.account, client, kept.dump());
        } catch (const std::exception& ex) {
            log("request " + request.route + " was applied, but its reply cannot be kept: " + ex.what());
        }
    }
    return d.answer;
}

// Names whose share a request counts against: "account 7" for a known token, otherwise "device "
// and the device field. Registering and logging in without a token therefore count against the
// device.
std::string DevServer::clientOf(const qbtest::GameRequest& request) {
    const std::string token = request.field("t");
    if (!token.empty())
        if (std::optional<int64_t> account = players_->accountOf(token)) return "account " + std::to_string(*account);
    return "device " + request.field("d");
}

// Covers what dispatch() lets through, such as an exception while the reply is being encoded. The
// reply stays null, so answerOnce() does not record it as applied.
DevServer::Dispatched DevServer::dispatchGuarded(const qbtest::GameRequest& request) {
    try {
        return dispatch(request);
    } catch (...) {
        Dispatched d;
        d.answer = Answer{500, "server error", "text/plain"};
        return d;
    }
}

// Turns each kind of exception into its err_code and message. The fuller reason goes to the log,
// and failures are encoded at the end just as successes are.
DevServer::Dispatched DevServer::dispatch(const qbtest::GameRequest& request) {
    Dispatched out;
    Answer& a = out.answer;
    Value& reply = out.reply;
    try {
        // handle() fills this in as soon as it knows the player. It goes out with the reply
        // because answerOnce() stores it beside the applied request.
        std::optional<int64_t>& account = out.account;
        reply = handle(request, account);
        // Every answer carries the badge counters, read after the request's change.
        if (reply.value("suc", 0) == 1) {
            // Counted before the badges are read, so a task this very request completes already
            // shows in its reply. Without an account all counters are zero.
            if (account) stars_->served(*account, request.route);  // the tasks count served requests
            reply["notice"] = account ? players_->notice(*account) : Value{{"m", 0}, {"a", 0}, {"q", 0}, {"c", 0}, {"f", 0}};
            if (account) stars_->notice(*account, reply["notice"]);
        }
    } catch (const RefusedKey& ex) {
        log("request " + request.route + " refused: " + ex.what());
        // The client gets the key it can show, the log the sentence: for an unknown map 9,
        // "[[popup_map_not_found]]" and "map 9 is not known".
        reply = failure(kBadInputCode, ex.key);
    } catch (const Refused& ex) {
        log("request " + request.route + " refused: " + ex.what());
        reply = failure(kBadInputCode, ex.what());
    } catch (const BadInput& ex) {
        log("request " + request.route + " has bad input: " + ex.what());
        reply = failure(QB_Setting::MISSING_PARAMETERS, ex.what());
    } catch (const CorruptRecord& ex) {
        log("request " + request.route + ": corrupt player record: " + ex.what());
        reply = failure(kServerErrorCode, "the player record cannot be read");
    } catch (const std::exception& ex) {
        log("request " + request.route + " failed: " + ex.what());
        reply = failure(kServerErrorCode, "server error");
    }
    a.body = qbtest::encodeReply(reply, request.field("e"), a.contentType);
    return out;
}

namespace {

// The product type the block "sp" filters by (none: every product).
std::optional<int> devServerShopType(const Value& names) {
    // Three forms are accepted: an empty list or an object without "type" means every product, and
    // {"type": 2} means type 2. The type must be a number; "2" as text is refused.
    if (!names.contains("sp")) return std::nullopt;
    const Value& f = names["sp"];
    if (f.is_object() && f.contains("type")) {
        std::optional<int32_t> t = devServerJsonInt32(f["type"], false);
        if (!t) throw BadInput("filter sp.type is not a whole number");
        return *t;
    }
    if (!f.is_object() && !f.is_array()) throw BadInput("block sp is neither a list nor filters");
    return std::nullopt;
}

}  // namespace

// Each call throws on a filter it cannot use. The parsed filters are dropped here, as this pass
// exists only to fail before anything changes.
void DevServer::checkBlockFilters(const Value& names) {
    (void)devServerShopType(names);
    (void)paymentListFilter(names);
    PlayerStore::checkBlockFilters(names);
    StarStore::checkBlockFilters(names);
}

Value DevServer::requestBlockNames(const qbtest::GameRequest& r) {
    // The field is optional for requests that change something: without it the names are empty and
    // the reply carries no blocks.
    Value names = r.hasField("i") ? jsonField(r, "i") : Value::object();
    if (!names.is_object()) throw BadInput("field i is not an object");
    if (names.size() > kDevServerMaxEntries) throw BadInput("field i names more than 100 blocks");
    // Opening a message is a change of its own, which an information request makes.
    if (names.contains("mi")) throw BadInput("block mi is read by an information request only");
    checkBlockFilters(names);
    return names;
}

// Collects the named blocks from the shop, the player store, the star store and the content into
// one object. Later writers win: a shop block replaces one of the same name from the stores.
Value DevServer::blocks(int64_t accountId, const Value& names) {
    // Every filter, and the message "mi" opens, are checked before any reader runs: the
    // readers settle the schedule, grant a finished extraction and mark a message read.
    checkBlockFilters(names);
    if (names.contains("mi") && !players_->ownsMessage(accountId, PlayerStore::messageIdOf(names["mi"])))
        throw Refused("message " + std::to_string(PlayerStore::messageIdOf(names["mi"])) + " is not yours");
    // The shop's products are the content's, of the type the block names.
    std::optional<int> type = devServerShopType(names);
    // The shop's blocks check their filters before the store reads too.
    Value shop = shopBlocks(accountId, names, type);
    // Goes ahead of the player store's read, so whatever it changes is already in the blocks of
    // this reply.
    stars_->prepare(accountId, names);
    Value state = players_->blocks(accountId, names);
    starBlocks(accountId, names, state);
    for (auto it = shop.begin(); it != shop.end(); ++it) state[it.key()] = it.value();
    // The special theme's schedule and the theme bonuses are the content's.
    if (names.contains("ts")) state["ts"] = ContentPack::specialMission();
    if (names.contains("tb")) state["tb"] = ContentPack::themeBonuses();
    return state;
}

// Resolves the token, answers information requests, account requests and the small tracking ones
// itself, and passes the rest along a chain of handlers. The account is an out parameter so that
// dispatch() has it for the badges.
Value DevServer::handle(const qbtest::GameRequest& r, std::optional<int64_t>& account) {
    if (r.route.rfind("i:", 0) != 0 &&
        std::none_of(std::begin(kDevServerRoutes), std::end(kDevServerRoutes), [&](const char* s) { return r.route == s; }) &&
        !servesStars(r.route)) {
        // Checked before the token: an unserved kind never ends in a code that makes the client start over.
        log("request " + r.route + " is not served by the development server");
        return failure(kNotServedCode, "not served by the development server: " + r.route);
    }
    const std::string token = r.field("t");
    const std::string device = r.field("d");
    if (!token.empty()) {
        account = players_->accountOf(token);
        // An unknown token ends the request even for routes that need none. It is returned as a
        // failure, not thrown, and account stays empty.
        if (!account) {
            log("request " + r.route + " carries an unknown access token");
            return failure(QB_Setting::INVALID_ACCESS_TOKEN, "[[popup_login_again]]");
        }
    }
    // Throws only when called, so the routes that work before a login simply do not call it.
    auto needAccount = [&]() -> int64_t {
        if (!account) throw BadInput("the request needs an access token");
        return *account;
    };
    // The blocks a request names, read and checked before anything is stored, so bad input changes nothing.
    auto blockNames = [&]() { return requestBlockNames(r); };
    Value reply = envelope();
    // The client fetches only its own language's text archive, yet its title menu wants
    // every listed archive on the device before it starts: the list names the language
    // this server plays in.
    auto playedLanguageOnly = [](Value list) {
        if (!list.contains("list") || !list["list"].is_array()) return list;
        Value kept = Value::array();
        for (const auto& e : list["list"])
            if (e.is_object() && e.value("language", "") == ContentPack::kDefaultLanguage) kept.push_back(e);
        list["list"] = kept;
        return list;
    };

    if (r.route.rfind("i:", 0) == 0) {
        Value names = jsonField(r, "i");
        if (!names.is_object()) throw BadInput("field i is not an object");
        Value i = Value::object();
        const std::string url = baseUrl() + "/content/";
        // Player blocks are gathered first and read in one go after the loop, so a bad filter in
        // the last of them is found before the first is read.
        Value userNames = Value::object();
        for (auto it = names.begin(); it != names.end(); ++it) {
            const std::string& k = it.key();
            if (k == "lb") i["lb"] = Value{{"url", baseUrl()}, {"lang", ContentPack::kDefaultLanguage}};
            else if (k == "dh" || k == "data_db_hash_list") i["dh"] = content_.list("dh", url);
            else if (k == "th" || k == "text_zip_hash_list") i["th"] = playedLanguageOnly(content_.list("th", url));
            else if (k == "ah" || k == "asset_bundle_hash_list") {
                // A client before its player exists asks for what the tutorial shows first.
                const Value& ask = it.value();
                // The short list needs both the server's option and a request of the form
                // {"tutorial": 1}; anything else gets the full list.
                const bool tutorial = options_.reducedTutorialDownload && ask.is_object() && ask.contains("tutorial") &&
                                      ask["tutorial"] == 1;
                i["ah"] = tutorial ? content_.tutorialAssetList(url) : content_.list("ah", url);
            }
            else if (k == "au") i["au"] = Value{{"url", ""}};
            else if (isUserBlock(k)) userNames[k] = it.value();
            else log("information request names a block this server does not keep: " + k);
        }
        // A device without an account asks before it has one: its player blocks are left out.
        if (account && !userNames.empty()) {
            Value state = blocks(*account, userNames);
            for (auto it = state.begin(); it != state.end(); ++it) i[it.key()] = it.value();
        } else if (!account) {
            // The game-data blocks are the content's, not a player's: the start-up asks for
            // them before there is an account, and the shop product list it keeps is the only
            // one a new player's gift-pack screen gets (no later reply of the first session
            // carries it).
            if (userNames.contains("sp")) i["sp"] = shopProductList(devServerShopType(userNames), now());
            if (userNames.contains("ts")) i["ts"] = ContentPack::specialMission();
            if (userNames.contains("tb")) i["tb"] = ContentPack::themeBonuses();
        }
        reply["i"] = i;
        return reply;
    }

    const std::string& route = r.route;
    if (route == "u/r" || route == "u/l") {
        if (r.hasField("f") || r.hasField("k")) throw Refused("social login is not served by the development server");
        // Name and password are optional; without a name the account belongs to the device alone.
        std::string name = r.hasField("o") ? textField(r, "o", 64) : "";
        std::string password = r.hasField("p") ? textField(r, "p", 128) : "";
        // Read before the account is made or the password tried, so a bad block list creates no
        // account and counts as no attempt.
        Value names = blockNames();
        Session s;
        if (route == "u/r") {
            std::string lang = textField(r, "l", 16);
            s = players_->createAccount(device, lang.empty() ? ContentPack::kDefaultLanguage : lang, name, password);
            log("created account " + std::to_string(s.accountId) + (name.empty() ? " (device only)" : " for login name " + name));
        } else {
            // Asked before the password is looked at: during a lock even the right password is
            // refused, and the attempt is not counted.
            if (int64_t left = logins_.lockedFor(name, now())) {
                log("login name " + name + " is locked for " + std::to_string(left) + " more seconds");
                throw Refused("too many wrong passwords for this login name: try again in " + std::to_string(left) +
                              " seconds");
            }
            try {
                s = players_->login(device, name, password);
            } catch (const WrongPassword&) {
                if (logins_.wrongPassword(name, now()))
                    log("login name " + name + " locked for " + std::to_string(LoginThrottle::kLockSeconds) + " seconds after " +
                        std::to_string(LoginThrottle::kWrongPasswords) + " wrong passwords within a minute");
                // Thrown on after counting, so dispatch() still makes the reply.
                throw;
            }
            logins_.loggedIn(name);
            log("account " + std::to_string(s.accountId) + " logged in");
            reply["i"] = blocks(s.accountId, names);
        }
        // The request came without a player and now has one. dispatch() needs the id for the
        // badges, and answerOnce() stores it so that a repeat of this login can be given a new
        // token.
        account = s.accountId;
        reply["access_token"] = s.token;
        return reply;
    }
    if (route == "u/t") {
        int64_t id = needAccount();
        std::string name = textField(r, "n", 64);
        int gender = intField(r, "g");
        int zodiac = intField(r, "z");
        int hero = intField(r, "h");
        std::string referral = r.hasField("r") ? textField(r, "r", 32) : "";
        Value names = blockNames();
        players_->completeTutorial(id, name, gender, zodiac, hero, referral, content_.startHeroes(),
                                   ContentPack::startHeroChoice());
        log("account " + std::to_string(id) + " finished the tutorial");
        // Fixed amounts for the client to show; this line changes no balance.
        reply["reward"] = Value{{"reward", {{"coin", 500}, {"credit", 10}}}};
        reply["i"] = blocks(id, names);
        return reply;
    }
    if (route == "u/c") {
        const int64_t id = needAccount();
        const int sent = intField(r, "s");
        // Returns the mask from before the change. With 7 stored and 5 sent, 7 & ~5 is 2, so bit 2
        // would be lost and is logged, and the mask stays 7. With 3 stored and 7 sent nothing
        // would be lost, and it becomes 7.
        const int before = players_->addTutorialSteps(id, sent);
        // The stored mask is never lowered; a client that would clear bits is worth a line.
        if ((before & ~sent) != 0)
            log("account " + std::to_string(id) + " sent checkpoint mask " + std::to_string(sent) +
                ", which would clear bits of the stored mask " + std::to_string(before) + "; kept " +
                std::to_string(before | sent));
        else
            log("account " + std::to_string(id) + " checkpoint mask " + std::to_string(sent) + "; stored " +
                std::to_string(before | sent));
        return reply;
    }
    if (route == "t/a") {
        std::string kind = textField(r, "x", 32);
        if (kind != "user_newbie_step" && kind != "device_newbie_step") throw BadInput("field x names no tracking kind");
        Value p = jsonField(r, "p");
        if (!p.is_object() || !p.contains("s") || !p["s"].is_number_integer()) throw BadInput("field p has no step");
        // The account may be empty here: a device can report its steps before it has a player.
        players_->addTrack(account, device, kind, p["s"].get<int>());
        return reply;
    }
    if (route == "n/n") {
        int64_t id = needAccount();
        // Left empty when a field is absent, which keeps "not sent" apart from a value such as an
        // empty list or 0.
        std::optional<std::string> push, types;
        std::optional<int> range;
        if (r.hasField("n")) push = textField(r, "n", 512);
        if (r.hasField("y")) {
            Value list = jsonField(r, "y");
            if (!list.is_array() || !std::all_of(list.begin(), list.end(), [](const Value& v) { return v.is_number_integer(); }))
                throw BadInput("field y is not a list of whole numbers");
            types = list.dump();
        }
        if (r.hasField("r")) range = intField(r, "r");
        players_->setNotification(id, push, types, range);
        return reply;
    }
    // Each handler returns false for a route that is not its own, and the next one is asked. Every
    // route from here on needs an account.
    if (handleShop(r, needAccount(), reply)) return reply;
    if (handleStars(r, needAccount(), reply)) return reply;
    if (handleGame(r, needAccount(), reply)) return reply;
    if (handleMission(r, needAccount(), reply)) return reply;
    // Reached when a route is listed as served but no handler takes it. dispatch() logs it and
    // answers with a server error, so a new route needs both its table entry and its handler.
    throw std::logic_error("no handler for " + route);
}

// The hero, team, friend, mail, redemption, referral, shop and theme requests. Every field
// is read and checked before the store changes anything.
bool DevServer::handleGame(const qbtest::GameRequest& r, int64_t id, Value& reply) {
    const std::string& route = r.route;
    auto blockNames = [&]() { return requestBlockNames(r); };
    auto withBlocks = [&](const Value& names) {
        // Blocks are read after the handler's change and show its result. Without names the reply
        // has no "i" at all.
        if (!names.empty()) reply["i"] = blocks(id, names);
    };
    const std::string who = "account " + std::to_string(id);

    if (route == "h/s") {
        std::vector<int32_t> heroes = devServerIdList(r, "h", false);
        reply["reward"] = players_->sellHeroes(id, heroes);
        log(who + " sold " + std::to_string(heroes.size()) + " heroes");
        return true;
    }
    if (route == "h/l") {
        // Both lists must be sent, though either may be empty.
        std::vector<int32_t> lock = devServerIdList(r, "l", true);
        std::vector<int32_t> unlock = devServerIdList(r, "u", true);
        players_->lockHeroes(id, lock, unlock);
        return true;
    }
    if (route == "h/t") {
        Value names = blockNames();
        Value teams = jsonField(r, "l");
        if (!teams.is_object()) throw BadInput("field l is not an object of teams");
        if (teams.size() > kDevServerMaxEntries) throw BadInput("field l has more than 100 teams");
        if (teams.empty()) throw BadInput("field l names no team");
        // The order matters: the index of a position is the index of its hero in TeamEdit's
        // members, with the leader at 0.
        static const char* const positions[] = {"leader", "member_1", "member_2", "member_3"};
        std::vector<TeamEdit> edits;
        for (auto it = teams.begin(); it != teams.end(); ++it) {
            const Value& t = it.value();
            if (!t.is_object()) throw BadInput("team " + it.key() + " of field l is not an object");
            TeamEdit edit;
            // An empty id (or none) is a team the server does not know yet.
            if (t.contains("user_hero_team_id") && !(t["user_hero_team_id"].is_string() && t["user_hero_team_id"] == "") &&
                !t["user_hero_team_id"].is_null()) {
                std::optional<int32_t> teamId = devServerJsonInt32(t["user_hero_team_id"], true);
                if (!teamId) throw BadInput("team " + it.key() + " has a team id that is not a 32-bit whole number");
                edit.teamId = *teamId;
            }
            for (int i = 0; i < 4; ++i) {
                if (!t.contains(positions[i])) continue;
                const Value& m = t[positions[i]];
                // Null and an empty text leave the slot as TeamEdit starts it, just like a missing
                // position. A 0 is refused instead, as no hero has that id.
                if (m.is_null() || (m.is_string() && m == "")) continue;
                std::optional<int32_t> member = devServerJsonInt32(m, true);
                if (!member || *member == 0) throw BadInput("team " + it.key() + " has a " + positions[i] + " that is not a hero id");
                edit.members[i] = *member;
            }
            if (t.contains("default")) {
                std::optional<int32_t> d = devServerJsonInt32(t["default"], true);
                if (!d) throw BadInput("team " + it.key() + " has a default flag that is not 0 or 1");
                edit.makeDefault = *d == 1;
            }
            edits.push_back(edit);
        }
        // Saved in one call after every team has been read, so a mistake in the last team leaves
        // the first unsaved too.
        std::vector<int64_t> ids = players_->saveTeams(id, edits);
        Value list = Value::array();
        for (int64_t t : ids) list.push_back(t);
        reply["user_hero_team_id_list"] = list;
        withBlocks(names);
        return true;
    }
    if (route == "h/f") return true;  // a shared screenshot: nothing is kept
    if (route == "f/s") {
        reply["search_list"] = players_->searchPlayer(id, textField(r, "u", 32));
        return true;
    }
    // Five actions on one other player share their field and their blocks; the block names are
    // checked before any of them runs.
    if (route == "f/v" || route == "f/y" || route == "f/n" || route == "f/r" || route == "f/b") {
        const int64_t other = intField(r, "u");
        Value names = blockNames();
        if (route == "f/v") players_->inviteFriend(id, other);
        else if (route == "f/y") players_->acceptInvite(id, other);
        else if (route == "f/n") players_->rejectInvite(id, other);
        else if (route == "f/r") players_->deleteFriend(id, other);
        else players_->cancelInvite(id, other);
        log(who + " " + route + " with account " + std::to_string(other));
        withBlocks(names);
        return true;
    }
    if (route == "m/g") {
        std::vector<int32_t> messages = devServerIdList(r, "u", false);
        Value names = blockNames();
        reply["reward_list"] = players_->claimMessages(id, messages);
        withBlocks(names);
        return true;
    }
    if (route == "m/r") {
        std::vector<int32_t> messages = devServerIdList(r, "u", false);
        // Checked for its form only; the deletion goes by the list of ids and does not use it.
        if (r.hasField("s")) {
            int bulk = intField(r, "s");
            if (bulk != 0 && bulk != 1) throw BadInput("field s is neither 0 nor 1");
        }
        players_->deleteMessages(id, messages);
        return true;
    }
    if (route == "r/g") {
        std::string code = textField(r, "v", 32);
        if (code.empty()) throw BadInput("field v is empty");
        reply["reward"] = players_->redeem(id, code);
        log(who + " redeemed a code");
        return true;
    }
    if (route == "u/f") {
        std::string code = textField(r, "r", 32);
        Value names = blockNames();
        players_->applyReferral(id, code);
        withBlocks(names);
        return true;
    }
    if (route == "g/u") {
        const int themeId = intField(r, "m");
        Value names = blockNames();
        const ThemeRow* theme = ContentPack::theme(themeId);
        // A row whose key item is 0 has no lock to open and is refused like an unknown theme. The
        // price comes from the content row, never from the request.
        if (!theme || theme->keyItemId == 0) throw Refused("theme " + std::to_string(themeId) + " is not a locked theme");
        players_->unlockTheme(id, themeId, theme->keyItemId, theme->keyCount, theme->unlockDuration);
        log(who + " opened theme " + std::to_string(themeId));
        // The keys spent come back with the opened themes.
        names["uu"] = Value::array();
        names["ui"] = Value::array();
        withBlocks(names);
        return true;
    }
    // Not a route of this handler; handle() asks the next one.
    return false;
}

int DevServer::drawIndex(int64_t userGameId, int count) const {
    // With one choice or none there is nothing to draw, and a count of 0 would give the
    // distribution the invalid range 0 to -1.
    if (count <= 1) return 0;
    // One draw per game from the seed: the same index for one seed and game, at any time.
    std::seed_seq seq{options_.seed, static_cast<uint32_t>(userGameId), static_cast<uint32_t>(userGameId >> 32)};
    // The generator's numbers are fixed by the C++ standard, but the way the distribution maps
    // them to a range is not: the same seed and game can give another index with another standard
    // library.
    std::mt19937 draw(seq);
    return static_cast<int>(std::uniform_int_distribution<int>(0, count - 1)(draw));
}

namespace {

// A field holding a JSON object (or nothing): the client's reward or statistics.
Value devServerObjectField(const qbtest::GameRequest& r, const char* name) {
    // An absent field counts as an empty object, so callers can read it with defaults.
    if (!r.hasField(name)) return Value::object();
    Value v = jsonField(r, name);
    if (!v.is_object()) throw BadInput(std::string("field ") + name + " is not an object");
    return v;
}

// Gives a reference to the content's own rule, not a copy. An unknown id ends the request with a
// key the client can show.
const MapRule& devServerMap(int mapId) {
    const MapRule* map = ContentPack::mapRule(mapId);
    if (!map) throw RefusedKey("[[popup_map_not_found]]", "map " + std::to_string(mapId) + " is not known");
    return *map;
}

}  // namespace

// The battle, achievement and hero growth requests. Rules and prices are taken from the content,
// and the client's own figures are checked or handed to the store for it to judge.
bool DevServer::handleMission(const qbtest::GameRequest& r, int64_t id, Value& reply) {
    const std::string& route = r.route;
    auto blockNames = [&]() { return requestBlockNames(r); };
    auto withBlocks = [&](const Value& names) {
        if (!names.empty()) reply["i"] = blocks(id, names);
    };
    const std::string who = "account " + std::to_string(id);

    if (route == "g/s") {
        const int lender = intField(r, "f");
        const int team = intField(r, "h");
        const MapRule& map = devServerMap(intField(r, "m"));
        Value names = blockNames();
        PlayerStore::GameStart start = players_->startGame(id, map, team, lender);
        log(who + " started game " + std::to_string(start.userGameId) + " on map " + std::to_string(map.mapId));
        reply["user_game_id"] = start.userGameId;
        reply["enemy_skill_list"] = ContentPack::enemySkills();
        reply["map_data"] = ContentPack::mapData(map.mapId);
        reply["district_coin_pool"] = map.coinPool;
        reply["map_reward"] = map.reward;
        reply["user_team"] = start.userTeam;
        reply["friend_status"] = start.friendStatus;
        // A map without a continue price sends null here; a price of 5 sends {"credit": 5}.
        reply["continue_requirement"] = map.continueCredit > 0 ? Value{{"credit", map.continueCredit}} : Value();
        // Added whether or not the client asked, so the reply shows the player's state as it is
        // after the start.
        names["us"] = Value::array();
        withBlocks(names);
        return true;
    }
    if (route == "g/e") {
        const int game = intField(r, "g");
        const MapRule& map = devServerMap(intField(r, "m"));
        const int win = intField(r, "w");
        if (win != 0 && win != 1) throw BadInput("field w is neither 0 nor 1");
        const int turns = r.hasField("l") ? intField(r, "l") : 0;
        if (turns < 0) throw BadInput("field l is a negative turn count");
        // Validated but not used further: the flag has no influence on the result.
        if (r.hasField("u")) {
            const int automatic = intField(r, "u");
            if (automatic != 0 && automatic != 1) throw BadInput("field u is neither 0 nor 1");
        }
        // Both lists may be absent or empty, since a game can end with nothing explored and no
        // chest opened.
        std::vector<int32_t> explored = r.hasField("p") ? devServerIdList(r, "p", true) : std::vector<int32_t>{};
        std::vector<int32_t> chests = r.hasField("o") ? devServerIdList(r, "o", true) : std::vector<int32_t>{};
        // Used for nothing but the comparison in the log below; what the player receives is what
        // endGame() works out.
        const Value clientReward = devServerObjectField(r, "r");
        (void)devServerObjectField(r, "s");  // the statistics are checked, not kept
        Value names = blockNames();
        std::optional<int32_t> lender;
        if (names.contains("uf")) {
            const Value& f = names["uf"];
            if (!f.is_object() || !f.contains("account_id")) throw BadInput("block uf names no account_id");
            // The account id may come as a number or as its digits in text.
            lender = devServerJsonInt32(f["account_id"], true);
            if (!lender) throw BadInput("block uf names an account id that is not a 32-bit whole number");
        }
        PlayerStore::GameEnd end =
            players_->endGame(id, map, ContentPack::growthRules(), game, win == 1, turns, explored, chests);
        const Value& granted = end.rewardBlock["reward"];
        // Only coins are compared, and only on a win with a reported reward. A missing amount
        // counts as 0, so a report without coins for a game that granted 120 is logged.
        if (win == 1 && !clientReward.empty() && clientReward.value("coin", int64_t{0}) != granted.value("coin", int64_t{0}))
            log(who + " reported the reward " + clientReward.dump() + " for game " + std::to_string(game) + "; the server's " +
                granted.dump() + " counts");
        // The stored balance, which the play check holds the client's screens to.
        log(who + (win == 1 ? " won" : " lost") + " game " + std::to_string(game) + " on map " + std::to_string(map.mapId) +
            "; stored balance " + std::to_string(end.rewardBlock["user_info"].value("coin", int64_t{0})) + " coins");
        reply["reward"] = end.rewardBlock;
        reply["turn_limit_reward"] = end.turnLimitMet ? 1 : 0;
        reply["completed_achievement_count"] = end.completedAchievements;
        if (lender) {
            // The lender's entry, as the friend list shows it.
            Value list = players_->blocks(id, Value{{"uf", {{"r", 1}}}})["uf"];
            // Stays an empty list when the lender is not among the player's friends, so the block
            // is present either way.
            Value entry = Value::array();
            for (const auto& f : list)
                if (f.value("account_id", int64_t{0}) == *lender) entry.push_back(f);
            reply["i"] = Value{{"uf", entry}};
        }
        return true;
    }
    if (route == "g/r") {
        const int game = intField(r, "g");
        const MapRule& map = devServerMap(intField(r, "m"));
        Value names = blockNames();
        players_->continueGame(id, map, game);
        log(who + " continued game " + std::to_string(game));
        reply["continue_requirement"] = Value{{"credit", map.continueCredit}};
        names["us"] = Value::array();
        withBlocks(names);
        return true;
    }
    if (route == "g/c") {
        const int game = intField(r, "g");
        const MapRule& map = devServerMap(intField(r, "m"));
        // The store passes the number of choices and gets back the chosen index. The draw is
        // seeded by the game's id, so asking again for the same game picks the same reward.
        auto [index, block] = players_->claimTurnLimit(id, map, game, [&](int count) { return drawIndex(game, count); });
        log(who + " claimed the turn-limit reward " + std::to_string(index) + " of game " + std::to_string(game) +
            "; stored balance " + std::to_string(block["user_info"].value("coin", int64_t{0})) + " coins");
        reply["drawn"] = index;
        reply["reward"] = block;
        return true;
    }
    if (route == "a/g") {
        std::vector<int32_t> ids = devServerIdList(r, "l", false);
        Value names = blockNames();
        reply["claim_result_list"] = players_->claimAchievements(id, ids);
        log(who + " claimed " + std::to_string(ids.size()) + " achievements");
        withBlocks(names);
        return true;
    }
    if (route == "h/u") {
        const int hero = intField(r, "h");
        const int units = intField(r, "m");
        const int level = intField(r, "l");
        const int exp = intField(r, "x");
        if (r.hasField("s")) (void)intField(r, "s");
        // The count is bounded before the store sees it, which keeps the growth arithmetic on it
        // small.
        if (units < 1 || units > 10000) throw BadInput("field m is not a count of units from 1 to 10000");
        Value names = blockNames();
        Value record = players_->upgradeHero(id, ContentPack::growthRules(), hero, units, level, exp);
        log(who + " raised hero " + std::to_string(hero) + " by " + std::to_string(units) + " units");
        names["us"] = Value::array();
        // Read once after the upgrade and used twice, so the user_info of the reward and the block
        // "us" show the same balance.
        Value state = blocks(id, names);
        reply["reward"] = Value{{"user_info", state["us"]}, {"user_hero_list", Value::array({record})}};
        reply["i"] = state;
        return true;
    }
    if (route == "h/e" || route == "h/m" || route == "h/w") {
        // Declared ahead of the branches because all three end alike: one hero record and the same
        // refreshed blocks.
        Value record;
        Value names;
        if (route == "h/e") {
            const int hero = intField(r, "h");
            const int evolve = intField(r, "v");
            names = blockNames();
            record = players_->evolveHero(id, ContentPack::growthRules(), hero, evolve);
            log(who + " evolved hero " + std::to_string(hero));
        } else if (route == "h/m") {
            // The field letters change roles between routes: in h/m, "m" is the hero that stays
            // and "h" the list of materials, while in h/w "h" is the hero and "s" the list.
            const int merge = intField(r, "m");
            std::vector<int32_t> materials = devServerIdList(r, "h", false);
            names = blockNames();
            record = players_->mergeHeroes(id, ContentPack::growthRules(), merge, materials);
            log(who + " merged " + std::to_string(materials.size()) + " heroes into hero " + record["user_hero_id"].dump());
        } else {
            const int hero = intField(r, "h");
            std::vector<int32_t> materials = devServerIdList(r, "s", false);
            names = blockNames();
            record = players_->swallowHeroes(id, ContentPack::growthRules(), hero, materials);
            log(who + " fed " + std::to_string(materials.size()) + " heroes to hero " + std::to_string(hero));
        }
        // The spent coins and stones and the changed heroes come back with the hero.
        for (const char* k : {"us", "ui", "uh"}) names[k] = Value::array();
        reply["user_hero"] = record;
        withBlocks(names);
        return true;
    }
    // The end of the chain: false from here makes handle() report a route without a handler.
    return false;
}

void DevServer::serveContent(const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
    // Only names of the pack: never a path built from what the client sent.
    if (!isHexName(name) || !content_.has(name)) {
        log("no content file " + req.path);
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    // The name is appended without a separator, so folder() has to end with one.
    std::ifstream in(content_.folder() + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened sets the fail bit without reaching an end, so it is answered
    // with 500 rather than as an empty download.
    if (!in.good() && !in.eof()) {
        log("content file " + name + " cannot be read");
        res.status = 500;
        return;
    }
    res.set_content(bytes, "application/octet-stream");
}

}  // namespace qbserver
