#pragma once
// One prepared SQL statement of the store, with its parameters bound by position (1-based) so a
// request's values are only ever data, never part of the statement. Reset on destruction, so a
// cached statement is ready for its next use. A failure (binding or running) is reported to the
// store, which logs it with the action and fails the action's transaction: no caller can drop a
// failed write and commit the rest.
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace server {
class GameStore;

class StoreStatement {
public:
    // A statement the store keeps prepared (null: one that did not prepare); nothing to finalise here.
    StoreStatement(sqlite3_stmt* statement, GameStore* store) : statement_(statement), store_(store) {}
    ~StoreStatement();
    StoreStatement(const StoreStatement&) = delete;
    StoreStatement& operator=(const StoreStatement&) = delete;

    bool Valid() const { return statement_ != nullptr; }
    StoreStatement& Bind(int index, int64_t value);
    StoreStatement& Bind(int index, const std::string& value);
    // True while a row is available; false at the end or on an error (see Failed).
    bool Step();
    // Runs the statement to its end; false on an error.
    bool Run();
    bool Failed() const { return failed_; }
    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    void Fail(int code);

    sqlite3_stmt* statement_;
    GameStore* store_;
    bool failed_ = false;
};
}  // namespace server
