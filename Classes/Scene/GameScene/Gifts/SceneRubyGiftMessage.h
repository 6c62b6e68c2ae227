#pragma once
// The ruby gift message screen's share that the purchase reads: the message the player wrote.
#include <string>

class SceneRubyGiftMessage {
public:
    static constexpr const char* kName = "RubyGiftMessage";
    static SceneRubyGiftMessage& Get() {
        static SceneRubyGiftMessage instance;
        return instance;
    }

    std::string messageText;
};
