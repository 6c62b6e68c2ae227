#pragma once
// Where analytics reports go on this system: JSON lines in a local log file (Caches/analytics.jsonl,
// the newest kMaxLines kept, rewritten atomically). Nothing leaves the machine. Values that could
// identify a player (member, transaction and login ids, reply and request texts) are written as
// "[redacted]", and addresses without their query.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class AnalyticsLog {
public:
    using Fields = std::map<std::string, std::string>;

    static AnalyticsLog& Get();
    static constexpr size_t kMaxLines = 500;
    // No report is longer: a longer line in the file is damage and is dropped when the log is read,
    // and a file longer than the lines it may keep is not read at all (it is started anew), so a
    // damaged file is never carried and rewritten whole at every report.
    static constexpr size_t kMaxLineBytes = 16 * 1024;
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kRedacted = "[redacted]";

    // One line {"report": report, <fields>, "data": {<data>}}; data is left out when null.
    void Record(const std::string& report, const Fields& fields, const Fields* data = nullptr);

    // The log's file; "" uses Caches/analytics.jsonl (looked up at the next write).
    void SetPath(std::string path);
    std::vector<std::string> Lines() const;
    void Clear();

    // The value as it may be written under that key.
    static std::string Redact(const std::string& key, const std::string& value);
    // A store transaction (order) id as the program's own log may print it: redacted as here.
    static std::string LoggedOrderId(const std::string& orderId) { return Redact("TransactionID", orderId); }

private:
    void LoadOnce();

    mutable std::mutex mutex_;
    std::string path_;
    bool loaded_ = false;
    std::vector<std::string> lines_;
};
