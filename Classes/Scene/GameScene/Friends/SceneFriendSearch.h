#pragma once
// The friend search screen's flag: while false it asks for the recommended friends when shown.
class SceneFriendSearch {
public:
    static SceneFriendSearch& Get() {
        static SceneFriendSearch instance;
        return instance;
    }

    bool listLoaded = false;

    // An account change: nothing of the previous player's search stays.
    void ClearSearchData() { *this = SceneFriendSearch(); }
};
