#pragma once
// The player store's SQLite helpers, shared by its source files: a prepared statement that
// binds every value and reads columns with their stored kind checked, and a write
// transaction that rolls back unless committed.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "PlayerStore.h"

namespace qbserver {

// One prepared statement, finalized on every way out.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Stmt& bind(int i, int v) { return bind(i, static_cast<int64_t>(v)); }
    Stmt& bind(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    Stmt& bindNull(int i) {
        sqlite3_bind_null(s_, i);
        return *this;
    }
    // True while there is a row. A range guard's refusal (PlayerStore::createRangeGuards)
    // is the player's refusal, with the guard's message.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_TRIGGER) throw Refused(sqlite3_errmsg(db_));
        throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(db_));
    }
    void run() { step(); }
    int changes() const { return sqlite3_changes(db_); }

    int64_t integer(int col, const char* what) const {
        if (sqlite3_column_type(s_, col) != SQLITE_INTEGER) throw CorruptRecord(std::string("the stored ") + what + " is not a whole number");
        return sqlite3_column_int64(s_, col);
    }
    double real(int col, const char* what) const {
        int t = sqlite3_column_type(s_, col);
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) throw CorruptRecord(std::string("the stored ") + what + " is not a number");
        return sqlite3_column_double(s_, col);
    }
    std::string text(int col, const char* what) const {
        if (sqlite3_column_type(s_, col) != SQLITE_TEXT) throw CorruptRecord(std::string("the stored ") + what + " is not a text");
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col)));
    }
    bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back when the block throws.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(db));
    }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(db_));
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace qbserver
