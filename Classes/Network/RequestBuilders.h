#pragma once
// One builder per client request, named Request + category + action. Each writes the request's
// JSON body (members in a fixed order) and queues it with its message id; the reply goes to the
// handler registered for the same id. Result 1 when queued, 0 when nothing was queued (the body
// could not be made, a feature gate is off, or the builder has nothing to send). Builders check no
// game rule; callers open "Loading" when a builder returned 1 (mission/finish opens it itself).
#include <cstdint>
#include <string>
#include <vector>

#include "Network/RequestBody.h"

// The paid finishes (harvest, hatch, mating rest, laboratory, research) carry the price the player
// confirmed; given `priceNow`, they leave priced as it then stands, never above that (QueueOncePriced).

// Login (the three login bodies end with the device block o, v, a, l, d, k).
int RequestAuthLoginAccount(const std::string& account, const std::string& password, int32_t memberNo);
int RequestAuthLogin(int32_t memberNo, const std::string& account, const std::string& nickname);
int RequestAuthRelogin(int32_t memberNo, const std::string& nickname);
int RequestAuthResume();
int RequestAuthWithdrawal();

// Town field. Lists: harvest "number,seconds|...", move "number,x,y,dir|...", storage "number|...".
int RequestShopSell(int32_t objectNo);
int RequestTileGroupUnlock(int32_t tileGroupId, int32_t currencyType, int32_t price);
// Whether the object's upgrade (RequestFieldUpgrade), or its paid finish (RequestFieldHarvestUnlock),
// is queued or out without an answer.
bool IsFieldUpgradeUnanswered(int32_t objectNo);
bool IsFieldHarvestUnlockUnanswered(int32_t objectNo);
int RequestFieldHarvestUnlock(int32_t objectNo, int32_t cashPrice, RequestBody::PriceNow priceNow = {});
int RequestFieldHarvestBatch(const std::string& fieldList, const std::string& arbeitList,
                             const std::string& dragonList, const std::string& researchList, int32_t seconds);
int RequestFieldMoveBatch(const std::string& moveList);
// Both edit batches take the move list first but send the storage list first; two empty lists
// send nothing.
int RequestFieldEditBatch(const std::string& moveList, const std::string& storageList);
int RequestFieldEditBatchFlush(const std::string& moveList, const std::string& storageList);
int RequestFieldUpgrade(int32_t objectNo, int32_t nextClassId, int32_t currencyType, int32_t price);

// Lairs, dragons, mating, parts transfer.
int RequestLairList(int32_t page, const std::string& filter);
int RequestLairPlace(int32_t lairNo, const std::string& name, int32_t x, int32_t y, int32_t direction);
int RequestLairDrop(int32_t lairNo);
int RequestLairUnlock(int32_t lairNo, int32_t cashPrice, RequestBody::PriceNow priceNow = {});
int RequestLairUpgrade(int32_t currencyType, int32_t price);
int RequestDragonMaster(int32_t dragonNo);
int RequestDragonChangeBall(int32_t dragonNo, int32_t ballId);
int RequestDragonHeart(int32_t dragonNo, int32_t xpSum);  // "h": the XP the batch of feeds gave
int RequestDragonBallList();
int RequestDragonEditName(int32_t dragonNo, const std::string& name);
int RequestMatingRequest(int32_t dragonNo, int32_t targetAccountNo, int32_t targetDragonNo,
                         const std::string& costumeList, bool partsGrade);
int RequestMatingUnlock(int32_t dragonNo, int32_t targetAccountNo, int32_t targetDragonNo, int32_t cashPrice,
                        RequestBody::PriceNow priceNow = {});
int RequestSpreadSpread(int32_t labObjectNo, int32_t baseDragonNo, int32_t resourceDragonNo, int32_t partNo);
int RequestSpreadRetry(int32_t labObjectNo, int32_t baseDragonNo, const std::string& partList, int32_t partNo,
                       int32_t cashPrice);
int RequestSpreadUnlock(int32_t labObjectNo, int32_t cashPrice, RequestBody::PriceNow priceNow = {});
int RequestDragonGetDragonInven(int32_t dragonNo, int32_t x, int32_t y, int32_t direction);
int RequestDragonAddDragonInven();
int RequestDragonSellDragonInven(int32_t dragonNo);

// Shop, inventory, presents, store purchases, events.
int RequestShopBuyNPlace(int32_t shopId, int32_t x, int32_t y, int32_t direction);
int RequestShopBuyNPlaceDragon(int32_t shopId, int32_t x, int32_t y, int32_t direction,
                               const std::string& name);
int RequestShopBuyNUse(int32_t shopId, const std::string& a1, const std::string& a2);
int RequestShopLimitList();
int RequestInvenPlace(int32_t itemId, int32_t x, int32_t y, int32_t direction);
int RequestInvenUse(int32_t itemId, const std::string& a1, const std::string& a2);
int RequestCollectionReward(int32_t collectionId);
int RequestInvenList();
int RequestInvenListEditMode();
int RequestInvenSell(int32_t kind, int32_t itemId, int32_t count, int32_t totalPrice);
int RequestInvenPresentList(int32_t lastPresentNo);
int RequestInvenPresentAccept(int32_t presentNo);
int RequestInvenPresentRemove(int32_t presentNo);
int RequestInvenKakaoList(int32_t lastGiftNo);
int RequestInvenKakaoAccept(int32_t giftNo);
int RequestBillingOrder(const std::string& transaction, const std::string& productId,
                        const std::string& orderId);
// The gift purchase sends the transaction text as "o" and no order id.
int RequestBillingPresent(int32_t recipientAccountNo, const std::string& message,
                          const std::string& transaction, const std::string& productId,
                          const std::string& orderId);
int RequestBillingEventOrder(int32_t eventId, const std::string& transaction, const std::string& orderId);
int RequestEventReceiveDailyBonusStraight(int32_t eventId, int32_t day);
int RequestEventShareToWeixin(int32_t unused);

// Friends, message wall, money tree.
int RequestFriendList(int32_t page);
int RequestFriendAdd(int32_t accountNo);
int RequestFriendRecommend();
int RequestFriendFind(const std::string& searchText, int32_t page);
int RequestFriendVisit(int32_t accountNo);
int RequestFriendRemove(int32_t accountNo);
int RequestFriendKakaoFriendList(const std::vector<int64_t>& platformIds);
int RequestFriendKakaoInviteList();
int RequestFriendKakaoInvite(const std::string& friendId);
int RequestFriendArbeitBatch(int32_t accountNo, const std::string& helpList, int32_t seconds);
int RequestFriendVisitList();
int RequestFriendKakaoPresent(int32_t friendNo);
int RequestMsgWallSendMsg(int32_t accountNo, const std::string& message, int32_t secret);
int RequestMsgWallList(int32_t accountNo, int32_t page);
int RequestMsgWallDelete(int32_t accountNo, int32_t messageNo);
int RequestMsgWallTodayMsg(const std::string& greeting);
int RequestMoneyTreeHang(int32_t accountNo, int32_t treeObjectNo, int32_t kind, int32_t amount,
                         const std::string& message);
int RequestMoneyTreeHistory(int32_t page);

// Research, battles, adventures, quests, tournaments, museum, developer tools.
int RequestResearchStart(int32_t dragonNo, int32_t buildingNo, int32_t researchId);
int RequestResearchUnlock(int32_t dragonNo, int32_t cashPrice, RequestBody::PriceNow priceNow = {});
int RequestMissionStart(int32_t dragonNo, int32_t missionId, int32_t enemyId,
                        const std::vector<std::string>& items);
// Opens "Loading" itself; the hit boxes go out sorted, each plus one.
int RequestMissionFinish(int32_t dragonNo, int32_t missionId, int32_t enemyId, bool skipped,
                         std::vector<int32_t> hitBoxes);
int RequestAdventureStart(int32_t dragonNo, int32_t mapId);
int RequestAdventureFinish(int32_t dragonNo, int32_t mapId, int32_t stage, int32_t flag);
int RequestQuestReward(int32_t questId);
int RequestQuestUnlock(int32_t questId, int32_t currencyType, int32_t price);
int RequestMuseumRewardMuseum(int32_t museumId);
int RequestMuseumRewardChapter(int32_t chapterId, int32_t clearCount);
int RequestDevQuestReset();
int RequestDevTownReset();
int RequestDevCheat(const std::string& command);
