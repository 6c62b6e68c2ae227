#pragma once
// Where analytics reports go on this system: JSON lines in a local log file (Caches/analytics.jsonl).
// A report adds its line at the file's end; once the file holds twice the kMaxLines kept (or more
// bytes than it may), it is rewritten atomically with the newest kMaxLines, so a burst of reports
// costs a line each, not a rewrite and a flush to the disk each. Nothing leaves the machine. Values that
// could identify a player (member, transaction and login ids, reply and request texts) are written as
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
    // The whole file anew from the lines kept.
    void Rewrite();

    // The most the file holds before it is rewritten; the reader takes no larger file.
    static constexpr size_t kMaxFileLines = 2 * kMaxLines;
    static constexpr size_t kMaxFileBytes = kMaxLines * (kMaxLineBytes + 1);

    mutable std::mutex mutex_;
    std::string path_;
    bool loaded_ = false;
    std::vector<std::string> lines_;
    size_t fileLines_ = 0;
    size_t fileBytes_ = 0;
    bool fileSound_ = true;  // false: the file holds what is not a line kept, and is rewritten
};
