#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "GameServer.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>

#include "foundation/QB_Setting.h"

namespace qbtest {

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

std::string GameServer::msgpack(const Value& value) { return encodeMsgPack(value); }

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

RequestCheck GameServer::requestCheck() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return RequestCheck(salt_, tsDiff_);
}

std::string GameServer::signatureOf(const FormFields& fields) const { return requestCheck().signatureOf(fields); }

void GameServer::handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    GameRequest rec = requestCheck().check(req, reader);
    rec.remotePort = req.remote_port;
    CannedReply reply;
    bool found = false;
    int generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(rec);
        generation = releaseGenerationLocked();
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
    deliver(reply, req, res, generation);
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
