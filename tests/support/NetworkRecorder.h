#pragma once
// Records what the protocol asks of the scene manager and the platform layer, in order, so tests
// can assert on popups, alerts, scene commands and analytics events. Installs itself on creation
// and resets the protocol's singletons; removes itself on destruction.
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "UI/PopupRequest.h"

// A recorded box in a test's failure message: its layout, texts and buttons, not its bytes.
void PrintTo(const PopupRequest& box, std::ostream* out);

struct RecordedEvent {
    std::string name;
    std::map<std::string, std::string> params;
};

class NetworkRecorder {
public:
    NetworkRecorder();
    ~NetworkRecorder();
    NetworkRecorder(const NetworkRecorder&) = delete;
    NetworkRecorder& operator=(const NetworkRecorder&) = delete;

    std::vector<std::string>
        calls;  // "open Loading", "close Loading", "replace Title", "logout", "popup", "alert"
    std::vector<PopupRequest> popups;  // every box asked for, as asked
    std::vector<std::string> alerts;
    std::vector<RecordedEvent> events;
};
