/*
 * Wraps a borrowed SQLite statement for one use: bind, step through the rows, read columns, then
 * reset on destruction. A failure sticks, so after a bad bind Step refuses to run and Run returns
 * false.
 */
#include "StoreStatement.h"

#include <sqlite3.h>

#include "GameStore.h"

namespace server {
StoreStatement::~StoreStatement() {
    if (statement_ == nullptr) return;
    // Clearing matters as well as resetting, since sqlite3_reset keeps the old values bound for
    // the next user.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void StoreStatement::Fail(int code) {
    // Only the first failure reaches the store.
    const bool first = !failed_;
    failed_ = true;
    if (first && store_ != nullptr && statement_ != nullptr)
        store_->NoteFailure(code, sqlite3_sql(statement_));
}

StoreStatement& StoreStatement::Bind(int index, int64_t value) {
    if (statement_ == nullptr) return *this;
    if (const int code = sqlite3_bind_int64(statement_, index, value); code != SQLITE_OK) Fail(code);
    return *this;
}

StoreStatement& StoreStatement::Bind(int index, const std::string& value) {
    if (statement_ == nullptr) return *this;
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be gone before Step.
    const int code =
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) Fail(code);
    return *this;
}

bool StoreStatement::Step() {
    if (statement_ == nullptr || failed_) {
        failed_ = true;
        return false;
    }
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail(result);
    return false;
}

bool StoreStatement::Run() {
    while (Step()) {
    }
    return !failed_;
}

int64_t StoreStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string StoreStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // SQL NULL reads as an empty string; IsNull tells the two apart.
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

bool StoreStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}
}  // namespace server
