#include "Scene/GameScene/Gifts/MessageWallEntry.h"

#include "App/PropertyTree.h"
#include "Scene/GameScene/Common/FriendEntry.h"
#include "Scene/GameScene/Gifts/GiftboxEntry.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"

MessageWallEntry MessageWallEntry::Read(const PropertyTree& element) {
    // The writer is read as the friend lists read a listed player: level, nickname, master dragon.
    const FriendEntry writer = FriendEntry::Read(element);
    MessageWallEntry entry;
    entry.no = element.GetInt("NO");
    entry.accountNo = writer.accountNo;
    entry.townLevel = writer.townLevel;
    entry.isSecret = element.GetString("IS_SECRET") == "Y";
    entry.nickname = writer.nickname;
    entry.message = element.GetString("MESSAGE");
    // A date that cannot be read stands 1 s before the epoch, as an absent one always did.
    entry.writeTime = gift_rows::ReadDateSeconds(element, "TIMESTAMP") * 1000;
    entry.dragonRace = writer.dragonRace;
    entry.dragonIsHatchling = writer.dragonIsHatchling;
    entry.dragonCostume = writer.dragonCostume;
    if (const PropertyTree* info = element.GetObject("TANDREL_INFO")) {
        GameStateManager::Get().profiles[entry.accountNo] =
            TandrelInfo{info->GetInt("MemberNo"), info->GetString("NickName"),
                        MakeServerProfileImageKey(info->GetString("ThirdPartyUserId"))};
    }
    return entry;
}
