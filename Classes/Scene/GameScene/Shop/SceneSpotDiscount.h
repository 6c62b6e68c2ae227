#pragma once
// The limited discount offer ("SpotDiscount"), announced by the login reply: the regular value
// against the offer, as ruby amounts or as store prices, the discount the server sent, and Buy
// through the store as an event order. Every number shown comes from the server or the offer's
// master_event_billing_item row.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

struct EventBillingItemMasterRecord;

class SceneSpotDiscount : public Scene {
public:
    static constexpr const char* kName = "SpotDiscount";

    static SceneSpotDiscount& Get();
    static void Register();

    SceneSpotDiscount();
    ~SceneSpotDiscount() override;

    // The offer's row in master_event_billing_item; null when the table lacks it.
    const EventBillingItemMasterRecord* BillingRow() const;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    std::string title;
    std::string text;
    int32_t rubyBefore = 0;
    int32_t rubySold = 0;
    std::string storePriceBefore;  // empty: the ruby amounts are compared
    std::string price;             // the row's price text, refilled at every build
    int32_t discountRate = 0;      // percent, as sent
    int32_t eventId = 0;
    int32_t eventBillingItemId = 0;

private:
    void BuildUI(const EventBillingItemMasterRecord& row);
};
