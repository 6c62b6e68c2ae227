#pragma once
// The bounds of a dragon name a player types (a bought dragon's, a hatched one's, a rename), as
// the client's naming field takes it: valid UTF-8 of at least 2 bytes and no control character, at
// most 18 wide, the width being the UTF-16 units plus half the UTF-8 bytes beyond one per unit (a
// CJK character counts 2, a letter 1: 9 CJK characters or 18 letters). A name beyond them is refused, never
// stored.
#include <cstddef>
#include <string>

namespace server {
class DragonName {
public:
    static bool Fits(const std::string& name);

    static constexpr size_t kMinBytes = 2;
    static constexpr size_t kMaxWidth = 18;
};
}  // namespace server
