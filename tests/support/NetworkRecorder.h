#pragma once
// Records what the protocol asks of the scene manager and the platform layer, in order, so tests
// can assert on popups, alerts, scene commands and analytics events. Installs itself on creation
// and resets the protocol's singletons; removes itself on destruction.
#include <map>
#include <string>
#include <vector>

struct RecordedPopup {
    std::string message, button, target, command;
};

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
    std::vector<RecordedPopup> popups;
    std::vector<std::string> alerts;
    std::vector<RecordedEvent> events;
};
