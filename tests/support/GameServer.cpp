#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "GameServer.h"

#include <httplib.h>
#include <msgpack.hpp>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "foundation/QB_Setting.h"

namespace qbtest {

namespace {

// The server's own rendering of a posted text as a JSON string: UTF-16 code units outside
// printable ASCII as \uXXXX, the short escapes, quotes and backslashes escaped.
void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    std::u16string units;
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= text.size();
        if (ok) {
            cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
            for (size_t k = 1; k < n; ++k) {
                auto c = static_cast<unsigned char>(text[i + k]);
                if ((c & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (c & 0x3F);
            }
            static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))) ok = false;
        }
        if (!ok) {
            cp = 0xFFFD;
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    for (char16_t u : units) {
        switch (u) {
            case u'"': out += "\\\""; break;
            case u'\\': out += "\\\\"; break;
            case u'\b': out += "\\b"; break;
            case u'\f': out += "\\f"; break;
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            default:
                if (u >= 32 && u <= 126) {
                    out += static_cast<char>(u);
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
                    out += buf;
                }
        }
    }
    out += '"';
}

std::string sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string out;
    char buf[3];
    for (unsigned char c : digest) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

bool isDecimal(const std::string& s) {
    size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    return s.size() > start && std::all_of(s.begin() + static_cast<long>(start), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

void packValue(msgpack::packer<msgpack::sbuffer>& pk, const Value& v) {
    switch (v.type()) {
        case Value::value_t::object:
            pk.pack_map(static_cast<uint32_t>(v.size()));
            for (auto it = v.begin(); it != v.end(); ++it) {
                pk.pack(it.key());
                packValue(pk, it.value());
            }
            break;
        case Value::value_t::array:
            pk.pack_array(static_cast<uint32_t>(v.size()));
            for (const auto& e : v) packValue(pk, e);
            break;
        case Value::value_t::string: pk.pack(v.get<std::string>()); break;
        case Value::value_t::boolean: pk.pack(v.get<bool>()); break;
        case Value::value_t::number_integer: pk.pack(v.get<int64_t>()); break;
        case Value::value_t::number_unsigned: pk.pack(v.get<uint64_t>()); break;
        case Value::value_t::number_float: pk.pack(v.get<double>()); break;
        default: pk.pack_nil(); break;
    }
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string GameRequest::field(const std::string& name) const {
    for (auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

bool GameRequest::hasField(const std::string& name) const {
    return std::any_of(fields.begin(), fields.end(), [&](auto& f) { return f.first == name; });
}

std::vector<std::string> GameRequest::fieldNames() const {
    std::vector<std::string> out;
    for (auto& f : fields) out.push_back(f.first);
    return out;
}

std::string GameRequest::header(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (equalsIgnoreCase(k, name)) return v;
    return {};
}

GameServer::GameServer()
    : HttpsTestHost("game server"), salt_(QB_Setting::SECRET_SALT()), tsDiff_(QB_Setting::SECRET_TS_DIFF()) {
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        handle(req, res, reader);
    });
    server_->Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_content("the API takes form posts only", "text/plain");
    });
    listen();
}

GameServer::~GameServer() { stop(); }

void GameServer::setSigning(std::string salt, int32_t tsDiff) {
    std::lock_guard<std::mutex> lock(mutex_);
    salt_ = std::move(salt);
    tsDiff_ = tsDiff;
}

void GameServer::replySequence(const std::string& route, std::vector<CannedReply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[route] = std::move(replies);
    used_[route] = 0;
}

void GameServer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.clear();
    used_.clear();
    requests_.clear();
}

std::string GameServer::msgpack(const Value& value) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    packValue(pk, value);
    return std::string(buf.data(), buf.size());
}

Value GameServer::success(const Value& extra, const std::string& appMin, int64_t serverTs) {
    Value v = Value::object();
    v["suc"] = 1;
    v["ver"] = {{"data", "1"}, {"text", "1"}, {"asset", "1"}, {"sound", "1"}, {"app_min", appMin}};
    if (serverTs) v["ts"] = serverTs;
    for (auto it = extra.begin(); it != extra.end(); ++it) v[it.key()] = it.value();
    return v;
}

Value GameServer::failure(const std::string& errCode, const std::string& errMsg, const std::string& appMin) {
    Value v = Value::object();
    v["suc"] = 0;
    v["err_code"] = errCode;
    v["err_msg"] = errMsg;
    v["ver"] = {{"data", "1"}, {"text", "1"}, {"asset", "1"}, {"sound", "1"}, {"app_min", appMin}};
    return v;
}

std::string GameServer::signatureOf(const std::vector<std::pair<std::string, std::string>>& fields) const {
    std::string json = "{";
    bool first = true;
    std::string ts;
    for (auto& [k, v] : fields) {
        if (k == "zz" || k == "zzz") continue;
        if (!first) json += ',';
        first = false;
        appendJsonString(json, k);
        json += ':';
        if (k == "ts") {
            json += v;  // the one number of the envelope
            ts = v;
        } else {
            appendJsonString(json, v);
        }
    }
    json += '}';
    json.erase(std::remove(json.begin(), json.end(), '"'), json.end());
    std::string salt;
    int64_t diff;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        salt = salt_;
        diff = tsDiff_;
    }
    int64_t t = isDecimal(ts) ? std::stoll(ts) - diff : 0;
    return sha1Hex(json + std::to_string(t) + salt);
}

GameRequest GameServer::check(const httplib::Request& req, const httplib::ContentReader* reader) const {
    GameRequest rec;
    for (auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
    rec.multipart = req.is_multipart_form_data();
    if (rec.multipart) {
        (*reader)(
            [&](const httplib::MultipartFormData& part) {
                rec.fields.emplace_back(part.name, "");
                return true;
            },
            [&](const char* data, size_t size) {
                if (!rec.fields.empty()) rec.fields.back().second.append(data, size);
                return true;
            });
    } else {
        std::string body;
        (*reader)([&](const char* data, size_t size) {
            body.append(data, size);
            return true;
        });
        size_t start = 0;
        while (start < body.size()) {
            size_t end = body.find('&', start);
            if (end == std::string::npos) end = body.size();
            std::string pair = body.substr(start, end - start);
            size_t eq = pair.find('=');
            std::string name = httplib::detail::decode_url(pair.substr(0, eq), true);
            std::string value = eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true);
            rec.fields.emplace_back(name, value);
            start = end + 1;
        }
    }

    auto reject = [&](std::string why) {
        rec.accepted = false;
        rec.rejectReason = std::move(why);
        return rec;
    };
    if (req.path != "/api.php") return reject("unknown path " + req.path);
    std::vector<std::string> names = rec.fieldNames();
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[i] == names[j]) return reject("field " + names[i] + " posted twice");
    if (names.size() < 4 || names[0] != "d" || names[1] != "e" || names[2] != "ts")
        return reject("the envelope does not begin with d, e, ts");
    if (rec.field("d").empty()) return reject("no device id");
    if (rec.field("e") != "m" && rec.field("e") != "j") return reject("unknown reply format " + rec.field("e"));
    if (!isDecimal(rec.field("ts"))) return reject("ts is not a number");
    if (names.back() != "zz") return reject("zz is not the last field");
    rec.expectedSignature = signatureOf(rec.fields);
    if (rec.field("zz") != rec.expectedSignature) return reject("bad signature");

    if (rec.hasField("c") && rec.hasField("a")) {
        rec.route = rec.field("c") + "/" + rec.field("a");
    } else if (rec.hasField("i")) {
        try {
            Value blocks = Value::parse(rec.field("i"));
            if (!blocks.is_object() || blocks.empty()) return reject("i names no block");
            rec.route = "i:" + blocks.begin().key();
        } catch (const std::exception&) {
            return reject("i is not JSON");
        }
    } else {
        return reject("neither c/a nor i");
    }
    rec.accepted = true;
    return rec;
}

void GameServer::handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    GameRequest rec = check(req, &reader);
    rec.remotePort = req.remote_port;
    CannedReply reply;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(rec);
        if (rec.accepted) {
            for (const std::string& route : {rec.route, std::string("*")}) {
                auto it = replies_.find(route);
                if (it == replies_.end() || it->second.empty()) continue;
                size_t& n = used_[route];
                reply = it->second[std::min(n, it->second.size() - 1)];
                ++n;
                found = true;
                break;
            }
        }
    }
    cv_.notify_all();
    if (!rec.accepted) {
        res.status = 403;
        res.set_content(rec.rejectReason, "text/plain");
        return;
    }
    if (!found) {
        res.status = 404;
        res.set_content("no reply for " + rec.route, "text/plain");
        return;
    }
    deliver(reply, req, res);
}

std::vector<GameRequest> GameServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int GameServer::requestCount(const std::string& route) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [&](auto& r) { return route.empty() || r.route == route; }));
}

int GameServer::rejectedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [](auto& r) { return !r.accepted; }));
}

bool GameServer::waitForRequests(int n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return static_cast<int>(requests_.size()) >= n; });
}

}  // namespace qbtest
