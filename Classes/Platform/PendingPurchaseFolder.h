#pragma once
// The record files of pending purchases: "<orderId>.dat" in one folder, each a JSON object with the
// keys "orderId", "pid", "tr", "gift", "idEvent", "recentSendTime" in this order (a gift adds
// "recipient" and "message"; a record whose buyer is known ends with "account"), written
// atomically with mode 0600 because it holds a receipt.
//
// File names come from store transaction ids and server replies, so every name is checked: an
// order id must be a flat resource name, only "<id>.dat" files are read, a file must name its own
// order, and deleting touches one regular file of the folder, never a folder or anything outside.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/PendingPurchase.h"

class PendingPurchaseFolder {
public:
    static constexpr const char* kFolderName = "billOrder";
    static constexpr const char* kExtension = ".dat";
    // The largest record read: a receipt and a gift message take a few kilobytes. A larger file is
    // damaged, unread.
    static constexpr std::uintmax_t kMaxRecordBytes = 1024u * 1024u;
    // A record's send time when it was never sent, or its time is unusable: the next scan sends it.
    static constexpr int64_t kNeverSent = -1;

    // The folder is made (with its parents) when missing.
    explicit PendingPurchaseFolder(std::string folder);
    const std::string& Path() const { return folder_; }

    static bool IsValidOrderId(const std::string& orderId);
    static std::string ToJson(const PendingPurchase& record);

    bool Write(const PendingPurchase& record) const;
    // Whether "<orderId>.dat" is a regular file of the folder.
    bool Holds(const std::string& orderId) const;
    // The record of "<orderId>.dat"; nothing (logged) when the file is missing, unreadable,
    // damaged or names another order. A damaged record (larger than kMaxRecordBytes, no record, or
    // another order's) is set aside as "<orderId>.dat.damaged" (SetFileAside): kept for a person
    // to salvage, it is no longer listed, so the resend scan does not read it again and again (an
    // earlier aside copy, or a folder at that name, moves it to the next free aside name).
    // A record read before is taken from memory while its file is unchanged (the same file, size
    // and modification time): the resend scan looks at every record every 30 s, and parsing
    // thousands of them each time stalled the frame.
    std::optional<PendingPurchase> Read(const std::string& orderId) const;
    // Deletes "<orderId>.dat" when it is a regular file of the folder. True when it was deleted.
    bool Delete(const std::string& orderId) const;
    // The order ids of the "<id>.dat" regular files, in the order the file system gives them.
    // Temporary files left by a writer that died before its rename are removed on the way.
    std::vector<std::string> ListOrderIds() const;

private:
    // What a record's file was when it was read, and the record it gave.
    struct ReadRecord {
        std::uintmax_t size = 0;
        int64_t modifiedNs = 0;
        uint64_t fileId = 0;
        PendingPurchase record;
    };
    std::optional<PendingPurchase> Parse(const std::string& orderId) const;
    std::string PathOf(const std::string& orderId) const;
    void SetAside(const std::string& orderId, const char* fault) const;
    void RemoveDeadTemporary(const std::string& name) const;

    std::string folder_;
    mutable std::unordered_map<std::string, ReadRecord> read_;
};
