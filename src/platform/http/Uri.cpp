/*
 * Splits addresses into parts, joins them again and resolves relative references. resolve() parses
 * both texts, takes each part from the reference or the base, cleans the path with
 * removeDotSegments() and joins the result with compose(). The has flags travel along with the
 * strings, because a part that is present but empty differs from one that is absent. Nothing is
 * decoded or checked beyond the scheme's characters.
 */
#include "platform/http/Uri.h"
#include <cctype>

namespace http::uri {

Parts parse(const std::string& uri) {
    Parts p;
    std::string rest = uri;
    // Fragment and query first, then scheme and authority.
    if (auto h = rest.find('#'); h != std::string::npos) {
        // The fragment goes first because it may contain '?': "a#b?c" has the fragment "b?c" and
        // no query.
        p.fragment = rest.substr(h + 1);
        p.hasFragment = true;
        rest.resize(h);
    }
    if (auto q = rest.find('?'); q != std::string::npos) {
        p.query = rest.substr(q + 1);
        p.hasQuery = true;
        rest.resize(q);
    }
    // A scheme is letters/digits/+-. before the first ':' that precedes any '/'.
    auto colon = rest.find(':');
    auto slash = rest.find('/');
    // A colon after a slash belongs to the path, so "a/b:c" has no scheme, and neither has ":x".
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash)) {
        bool ok = std::isalpha(static_cast<unsigned char>(rest[0])) != 0;
        for (size_t i = 0; ok && i < colon; ++i) {
            char c = rest[i];
            ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }
        if (ok) {
            p.scheme = rest.substr(0, colon);
            rest = rest.substr(colon + 1);
        }
    }
    if (rest.rfind("//", 0) == 0) {
        p.hasAuthority = true;
        auto end = rest.find('/', 2);
        p.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    p.path = rest;
    return p;
}

std::string compose(const Parts& p) {
    std::string out;
    if (!p.scheme.empty()) out += p.scheme + ":";
    if (p.hasAuthority) out += "//" + p.authority;
    out += p.path;
    if (p.hasQuery) out += "?" + p.query;
    if (p.hasFragment) out += "#" + p.fragment;
    return out;
}

std::string removeDotSegments(const std::string& path) {
    std::string in = path, out;
    // Each pass shortens the input, so the loop ends. For "/b/c/../g" the output grows to "/b/c",
    // the ".." cuts it back to "/b", and "/g" is appended to give "/b/g".
    while (!in.empty()) {
        if (in.rfind("../", 0) == 0) {
            in.erase(0, 3);
        } else if (in.rfind("./", 0) == 0) {
            in.erase(0, 2);
        } else if (in.rfind("/./", 0) == 0) {
            in.replace(0, 3, "/");
        } else if (in == "/.") {
            in = "/";
        } else if (in.rfind("/../", 0) == 0 || in == "/..") {
            in = in == "/.." ? "/" : in.substr(3);
            // Removes the last segment together with its slash. With nothing left to remove the
            // output stays empty, so "/../g" gives "/g" and cannot climb above the root.
            auto cut = out.rfind('/');
            out.resize(cut == std::string::npos ? 0 : cut);
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            // Skips the leading slash in the search, so that a segment is moved along with the
            // slash before it.
            size_t start = in[0] == '/' ? 1 : 0;
            auto next = in.find('/', start);
            if (next == std::string::npos) next = in.size();
            out += in.substr(0, next);
            in.erase(0, next);
        }
    }
    return out;
}

// Replaces everything after the base's last slash: "/b/c/d;p" with "g" gives "/b/c/g". A base with
// an authority but no path needs the slash added, or the host and the name would run together.
static std::string merge(const Parts& base, const std::string& refPath) {
    if (base.hasAuthority && base.path.empty()) return "/" + refPath;
    auto cut = base.path.rfind('/');
    if (cut == std::string::npos) return refPath;
    return base.path.substr(0, cut + 1) + refPath;
}

std::string resolve(const std::string& baseText, const std::string& reference) {
    Parts r = parse(reference), b = parse(baseText), t;
    if (!r.scheme.empty()) {
        t = r;
        t.path = removeDotSegments(r.path);
    } else {
        if (r.hasAuthority) {
            t.authority = r.authority;
            t.hasAuthority = true;
            t.path = removeDotSegments(r.path);
            t.query = r.query;
            t.hasQuery = r.hasQuery;
        } else {
            if (r.path.empty()) {
                t.path = b.path;
                // An empty path keeps the base's path, and its query too unless the reference has
                // one: "?y" replaces the query while "#s" keeps it.
                t.query = r.hasQuery ? r.query : b.query;
                t.hasQuery = r.hasQuery || b.hasQuery;
            } else {
                t.path = r.path[0] == '/' ? removeDotSegments(r.path) : removeDotSegments(merge(b, r.path));
                t.query = r.query;
                t.hasQuery = r.hasQuery;
            }
            t.authority = b.authority;
            t.hasAuthority = b.hasAuthority;
        }
        t.scheme = b.scheme;
    }
    // The fragment comes from the reference alone; the base's is dropped in every case.
    t.fragment = r.fragment;
    t.hasFragment = r.hasFragment;
    return compose(t);
}

std::string path(const std::string& uri) { return parse(uri).path; }

std::string lastSegment(const std::string& uri) {
    std::string p = path(uri);
    auto cut = p.rfind('/');
    // A path ending in a slash has an empty last segment, so "/a/" gives "".
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

}  // namespace http::uri
