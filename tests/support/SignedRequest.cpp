#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "SignedRequest.h"

#include <httplib.h>
#include <msgpack.hpp>
#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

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

std::string sha1HexOf(const std::string& text) {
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
                pk.pack(std::string_view(it.key()));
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

bool sameHeaderName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string sha1Hex(const std::string& bytes) { return sha1HexOf(bytes); }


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
        if (sameHeaderName(k, name)) return v;
    return {};
}


namespace {

std::string bodyTooLong(const FormLimits& limits) {
    return "the body is longer than " + std::to_string(limits.maxBodyBytes) + " bytes";
}
std::string tooManyFields(const FormLimits& limits) {
    return "more than " + std::to_string(limits.maxFields) + " fields";
}

}  // namespace

FormRead parseUrlEncoded(std::string_view body, const FormLimits& limits) {
    FormRead out;
    if (body.size() > limits.maxBodyBytes) {
        out.refusal = bodyTooLong(limits);
        return out;
    }
    if (!body.empty() && static_cast<size_t>(std::count(body.begin(), body.end(), '&')) + 1 > limits.maxFields) {
        out.refusal = tooManyFields(limits);
        return out;
    }
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        size_t eq = pair.find('=');
        std::string name = httplib::detail::decode_url(std::string(pair.substr(0, eq)), true);
        std::string value = eq == std::string_view::npos ? "" : httplib::detail::decode_url(std::string(pair.substr(eq + 1)), true);
        out.fields.emplace_back(std::move(name), std::move(value));
        start = end + 1;
    }
    return out;
}

FormRead readForm(const httplib::Request& req, const httplib::ContentReader& reader, const FormLimits& limits) {
    FormRead out;
    out.multipart = req.is_multipart_form_data();
    // A declared length over the server's payload bound is drained unread by the HTTP layer
    // (so the refusal can be delivered); the bound here counts what arrives without one.
    bool declaredTooLong = false;
    if (req.has_header("Content-Length")) {
        const std::string declared = req.get_header_value("Content-Length");
        uint64_t length = 0;
        auto parsed = std::from_chars(declared.data(), declared.data() + declared.size(), length);
        declaredTooLong = parsed.ec == std::errc::result_out_of_range || (parsed.ec == std::errc() && length > limits.maxBodyBytes);
    }
    size_t received = 0;
    bool cut = false;
    // Whether to read on: past the bound the form is refused, and the rest is read and
    // dropped up to the drain bound, so that the refusal arrives before the connection closes.
    auto within = [&](size_t size) {
        received += size;
        if (received <= limits.maxBodyBytes) return true;
        out.refusal = bodyTooLong(limits);
        if (received - limits.maxBodyBytes <= limits.maxDrainBytes) return true;
        cut = true;
        return false;
    };
    bool read = false;
    if (out.multipart) {
        read = reader(
            [&](const httplib::MultipartFormData& part) {
                // Parts past the bound are read over and dropped, so the refusal can be delivered.
                if (out.fields.size() >= limits.maxFields) {
                    out.refusal = tooManyFields(limits);
                    return within(part.name.size());
                }
                out.fields.emplace_back(part.name, "");
                return within(part.name.size());
            },
            [&](const char* data, size_t size) {
                if (!within(size)) return false;
                if (out.refusal.empty() && !out.fields.empty()) out.fields.back().second.append(data, size);
                return true;
            });
    } else {
        std::string body;
        read = reader([&](const char* data, size_t size) {
            if (!within(size)) return false;
            if (out.refusal.empty()) body.append(data, size);
            return true;
        });
        if (read && out.refusal.empty()) {
            FormRead parsed = parseUrlEncoded(body, limits);
            out.fields = std::move(parsed.fields);
            out.refusal = std::move(parsed.refusal);
        }
    }
    if (!read && out.refusal.empty()) out.refusal = declaredTooLong ? bodyTooLong(limits) : "the body could not be read";
    if (cut)
        out.refusal += " (reading stopped after " + std::to_string(received) + " bytes; the connection is cut)";
    if (!out.refusal.empty()) out.fields.clear();
    return out;
}

std::string RequestCheck::signatureOf(const FormFields& fields) const {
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
    int64_t t = 0;
    if (isDecimal(ts)) {
        try {
            t = std::stoll(ts) - static_cast<int64_t>(tsDiff_);
        } catch (const std::out_of_range&) {
            t = 0;  // a number too long for 64 bits; the signature will not match
        }
    }
    return sha1HexOf(json + std::to_string(t) + salt_);
}

GameRequest RequestCheck::check(const std::string& path, FormFields fields, const FormLimits& limits) const {
    GameRequest rec;
    auto reject = [&](std::string why) {
        rec.accepted = false;
        rec.rejectReason = std::move(why);
        return rec;
    };
    if (fields.size() > limits.maxFields) return reject(tooManyFields(limits));
    rec.fields = std::move(fields);
    if (path != "/api.php") return reject("unknown path " + path);
    std::vector<std::string> names = rec.fieldNames();
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (const auto& name : names)
        if (!seen.insert(name).second) return reject("field " + name + " posted twice");
    if (names.size() < 4 || names[0] != "d" || names[1] != "e" || names[2] != "ts")
        return reject("the envelope does not begin with d, e, ts");
    if (rec.field("d").empty()) return reject("no device id");
    if (rec.field("e") != "m" && rec.field("e") != "j") return reject("unknown reply format " + rec.field("e"));
    if (!isDecimal(rec.field("ts"))) return reject("ts is not a number");
    try {
        (void)std::stoll(rec.field("ts"));
    } catch (const std::out_of_range&) {
        return reject("ts is out of range");
    }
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

GameRequest RequestCheck::check(const httplib::Request& req, const httplib::ContentReader& reader,
                                const FormLimits& limits) const {
    FormRead form = readForm(req, reader, limits);
    GameRequest rec;
    if (!form.refusal.empty()) {
        rec.rejectReason = form.refusal;
        rec.refusedUnread = true;
    } else {
        rec = check(req.path, std::move(form.fields), limits);
    }
    rec.multipart = form.multipart;
    for (auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
    return rec;
}

std::string encodeMsgPack(const Value& value) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    packValue(pk, value);
    return std::string(buf.data(), buf.size());
}

std::string encodeReply(const Value& value, const std::string& format, std::string& contentType) {
    if (format == "j") {
        contentType = "application/json";
        return value.dump();
    }
    contentType = "application/x-msgpack";
    return encodeMsgPack(value);
}

}  // namespace qbtest
