#pragma once
// One start-up notice of the login reply, and its line in the cache file notices.dat. The line
// holds no path: the image file is always "notice_" + id + ".png" in Caches, and the line names it
// so. Texts and addresses escape ";", "\" and newlines, so a server text can never shift the fields.
// Lines of older files (an image path or nothing where the name goes) are read as they were
// written: split at every ";", with only the text's newlines escaped.
#include <cstdint>
#include <string>

class PropertyTree;

struct NoticeEntry {
    int32_t id = -1;
    int32_t displayOrder = 0;
    int32_t type = 0;
    int64_t startDate = 0;
    int64_t endDate = 0;
    int64_t displayStartDate = 0;
    int64_t displayEndDate = 0;
    bool isListed = false;
    int32_t closedDate = 0;  // year * 10000 + month * 100 + day of the last "closed for today"
    bool isShown = false;    // never stored
    bool isDisplayDate = false;
    std::string imageUrl;
    std::string text;

    NoticeEntry() = default;
    // From one notices.dat line (without its newline); damaged fields read as 0 or false.
    explicit NoticeEntry(const std::string& line);
    // From one element of the login reply's "NOTICE_POPUP_LIST".
    static NoticeEntry FromReply(const PropertyTree& element);

    // The line, newline included.
    std::string WriteLine() const;
    // "notice_<id>.png", the image's name in Caches.
    std::string ImageName() const;
    static std::string ImageNameFor(int32_t id);
    std::string ImagePath() const;
    bool HasImage() const;
};
