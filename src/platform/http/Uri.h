#pragma once
// Small address helpers: the parts of an absolute address and relative-reference
// resolution (RFC 3986 section 5).
#include <string>

namespace http::uri {

struct Parts {
    std::string scheme;     // without ":"
    std::string authority;  // without "//"
    bool hasAuthority = false;
    std::string path;
    std::string query;      // without "?"
    bool hasQuery = false;
    std::string fragment;   // without "#"
    bool hasFragment = false;
};

Parts parse(const std::string& uri);
std::string compose(const Parts& parts);
// Resolves reference against base: "a" against "https://h/x/list" gives "https://h/x/a".
std::string resolve(const std::string& base, const std::string& reference);
std::string path(const std::string& uri);
std::string lastSegment(const std::string& uri);
// RFC 3986 5.2.4.
std::string removeDotSegments(const std::string& path);

}  // namespace http::uri
