#pragma once
// The game server's side of the request envelope, shared by the loopback test server and
// the development server: reading the posted form (URL-encoded or multipart) in field
// order, checking the envelope (d, e, ts first, "zz" last, no field twice) and the
// signature "zz" recomputed from the posted fields with the shared salt and time offset,
// and encoding replies as MessagePack or JSON.
#include <cstdint>
#include <string>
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

    std::string field(const std::string& name) const;
    bool hasField(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
    std::string header(const std::string& name) const;
};

// The form fields of a post, in order; multipart says which form it came in.
FormFields readFormFields(const httplib::Request& req, const httplib::ContentReader& reader, bool& multipart);

class RequestCheck {
public:
    RequestCheck(std::string salt, int32_t tsDiff) : salt_(std::move(salt)), tsDiff_(tsDiff) {}

    // The signature the server expects for these fields (all but "zz"/"zzz" signed).
    std::string signatureOf(const FormFields& fields) const;
    // Checks a post to `path` with these fields; the result says whether it is accepted,
    // why not, and its route.
    GameRequest check(const std::string& path, FormFields fields) const;
    // Reads the post and checks it, with its headers recorded.
    GameRequest check(const httplib::Request& req, const httplib::ContentReader& reader) const;

private:
    std::string salt_;
    int32_t tsDiff_;
};

// Reply bodies: MessagePack (the client's "m") with text map keys, or JSON ("j").
std::string encodeMsgPack(const Value& value);
std::string encodeReply(const Value& value, const std::string& format, std::string& contentType);

std::string sha1Hex(const std::string& bytes);

}  // namespace qbtest
