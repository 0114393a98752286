#pragma once
// The game server's side of the request envelope, shared by the loopback test server and
// the development server: reading the posted form (URL-encoded or multipart) in field
// order, checking the envelope (d, e, ts first, "zz" last, no field twice) and the
// signature "zz" recomputed from the posted fields with the shared salt and time offset,
// and encoding replies as MessagePack or JSON.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Value.h"

namespace httplib {
struct Request;
class ContentReader;
}  // namespace httplib

namespace qbtest {

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct GameRequest {
    std::string route;  // "c/a" ("u/l"), or "i:<first block>" for information requests
    FormFields fields;  // in posted order
    std::vector<std::pair<std::string, std::string>> headers;
    bool multipart = false;
    bool accepted = false;
    std::string rejectReason;  // why a request was refused (empty when accepted)
    std::string expectedSignature;
    int remotePort = 0;  // the client's port: requests on one connection share it
    bool refusedUnread = false;  // over the form's limits: refused before it was read

    std::string field(const std::string& name) const;
    bool hasField(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
    std::string header(const std::string& name) const;
};

// How much of a post is read at all. The client's largest request (a battle's end with its
// statistics) has about 20 fields and a few kilobytes; a post beyond either bound is refused
// before the work that grows with it (decoding, signing, the duplicate check).
struct FormLimits {
    size_t maxBodyBytes = 256 * 1024;
    size_t maxFields = 64;
    // A body without a declared length (chunked) that passes the bound is read on and dropped
    // for up to this much more, so that its client gets the refusal instead of a reset (a
    // socket closed with unread bytes resets the connection); past it the reading stops.
    size_t maxDrainBytes = 4 * 1024 * 1024;
};

// A post's form fields, in order, or why it was not read.
struct FormRead {
    FormFields fields;
    bool multipart = false;
    std::string refusal;  // empty when the form was read
};

// Reads the posted form (URL-encoded or multipart) within the limits: a declared length
// over the body bound is refused unread; past the first byte or field over, the rest is
// read and dropped (up to the drain bound) and the form refused.
FormRead readForm(const httplib::Request& req, const httplib::ContentReader& reader, const FormLimits& limits = {});
// The fields of a URL-encoded body within the limits (the fields are counted first).
FormRead parseUrlEncoded(std::string_view body, const FormLimits& limits = {});

class RequestCheck {
public:
    RequestCheck(std::string salt, int32_t tsDiff) : salt_(std::move(salt)), tsDiff_(tsDiff) {}

    // The signature the server expects for these fields (all but "zz"/"zzz" signed).
    std::string signatureOf(const FormFields& fields) const;
    // Checks a post to `path` with these fields; the result says whether it is accepted,
    // why not, and its route. More fields than the limits allow are refused unread.
    GameRequest check(const std::string& path, FormFields fields, const FormLimits& limits = {}) const;
    // Reads the post and checks it, with its headers recorded.
    GameRequest check(const httplib::Request& req, const httplib::ContentReader& reader, const FormLimits& limits = {}) const;

private:
    std::string salt_;
    int32_t tsDiff_;
};

// Reply bodies: MessagePack (the client's "m") with text map keys, or JSON ("j").
std::string encodeMsgPack(const Value& value);
std::string encodeReply(const Value& value, const std::string& format, std::string& contentType);

std::string sha1Hex(const std::string& bytes);

}  // namespace qbtest
