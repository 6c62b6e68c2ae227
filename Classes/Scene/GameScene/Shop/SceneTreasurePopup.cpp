/*
 * Runs a treasure box popup as a small state machine held in step_. OnInit starts a keyed box at
 * the question and a keyless one at the shaking; SetStep does what each step needs on entry.
 * OnDraw moves the box each frame, goes on to kRequest when the shaking time is over and closes
 * the popup if the request ends without a result. StartOpenAnimation, called from outside, leads
 * to HandOver: at once for a keyed box, through OnAnimationEnd for a keyless one.
 */
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"

#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"
#include "Scene/GameScene/Shop/ShopPicture.h"
#include "State/MasterRows.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace treasure_popup {
constexpr const char* kPopupPanel = "Background_Popup";
constexpr const char* kBoxImage = "img_item_box";
constexpr const char* kRewardSprite = "reward_sprite";
// The bag that opened the box sends the use request itself, on its command "OpenTreasureBox".
constexpr const char* kBagScene = "Inventory";
constexpr size_t kQuestionBytes = 299;  // a buffer of 300 bytes with its end mark
constexpr int64_t kHalfCycleMs = 400;
constexpr int64_t kShakeAmplitude = 30;

std::string UsableName(int32_t itemId) {
    const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, itemId);
    return row != nullptr ? row->name : std::string();
}

// A null parent gives null, so callers can search inside a panel or sprite the template lacks
// without checking it first.
UIElement* Find(const UIElement* parent, const char* name) {
    return parent != nullptr ? SceneManager::FindChildByName(parent, name, true) : nullptr;
}
}  // namespace treasure_popup

SceneTreasurePopup& SceneTreasurePopup::Get() { return KeptScene<SceneTreasurePopup>::Get(); }

void SceneTreasurePopup::Register() { KeptScene<SceneTreasurePopup>::Register(kName); }

SceneTreasurePopup::SceneTreasurePopup() : Scene(kName) { KeptScene<SceneTreasurePopup>::Keep(this); }

SceneTreasurePopup::~SceneTreasurePopup() { KeptScene<SceneTreasurePopup>::Forget(this); }

void SceneTreasurePopup::SetTreasureBox(int32_t boxItem, int32_t keyItem) {
    boxItemId = boxItem;
    keyItemId = keyItem;
    boxName_ = treasure_popup::UsableName(boxItem);
    keyName_ = treasure_popup::UsableName(keyItem);
    step_ = kAsk;
    requestSeen_ = false;
}

UISize SceneTreasurePopup::ShakenSize(UISize base, int64_t elapsedMs) {
    using namespace treasure_popup;
    // For a 100 x 100 box, 200 ms gives d = 30 * 200 / 400 = 15 and so 115 x 85. In the second
    // half the width loss counts from the cycle's start and the height gain from its middle: 600
    // ms gives 45 and 15, so 55 x 115.
    if (elapsedMs < 0 || elapsedMs >= kShakeCycleMs) return base;
    const auto d = static_cast<int32_t>(kShakeAmplitude * elapsedMs / kHalfCycleMs);
    if (elapsedMs < kHalfCycleMs) return {base.width + d, base.height - d};
    const auto taller =
        static_cast<int32_t>((kShakeAmplitude * elapsedMs - kShakeAmplitude * kHalfCycleMs) / kHalfCycleMs);
    return {base.width - d, base.height + taller};
}

void SceneTreasurePopup::OnInit() {
    using namespace treasure_popup;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate("InventoryTreasurePopupNew", this);
    const UIElement* panel = GetChild(kPopupPanel);
    if (UIElement* title = Find(panel, "txt_title")) title->SetText(boxName_);
    UIElement* message = Find(panel, "txt_message");
    if (keyItemId != -1) {
        if (message != nullptr)
            message->SetText(
                FormatTextLimited(kQuestionBytes, ::GetText("SceneTreasurePopup.0001"), keyName_));
    } else {
        ShowOrHideIfPresent(message, false);
    }
    if (auto* box = dynamic_cast<UIPanelImage*>(Find(panel, kBoxImage))) {
        // The template's size is read before the picture is swapped and set again after it, so the
        // box keeps that size whatever the picture's own is.
        baseWidth_ = static_cast<float>(box->GetSize().width);
        baseHeight_ = static_cast<float>(box->GetSize().height);
        // Shake places the box with an offset inside the panel, so the panel's origin is taken
        // off. The panel cannot be null here, as Find returned a box from it.
        const UIPoint at = box->GetAbsolutePosition();
        const UIPoint origin = panel->GetAbsolutePosition();
        baseX_ = static_cast<float>(at.x - origin.x);
        baseY_ = static_cast<float>(at.y - origin.y);
        const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, boxItemId);
        const std::string image = (row != nullptr ? row->image : std::string()) + ".png";
        if (const RC_TEXTURE* piece = ShopPicture::Find(image)) box->SetTexture(piece);
        box->SetImageName(image);
        box->SetSize(static_cast<int32_t>(baseWidth_), static_cast<int32_t>(baseHeight_));
    }
    // A flag left from an earlier box would close this one at its first shaking frame if no
    // request was waiting yet.
    requestSeen_ = false;
    if (keyItemId != -1) {
        SetStep(kAsk);
        return;
    }
    ShowOrHideIfPresent(GetChild("btn_yes"), false);
    ShowOrHideIfPresent(GetChild("btn_no"), false);
    SetStep(kShake);
    // Made ahead and hidden until kOpen shows it; the check prevents a second copy.
    if (GetChild(kRewardSprite) == nullptr) AddChild(manager.CreateUIElement("UtilityUI2", kRewardSprite));
    ShowOrHideIfPresent(GetChild(kRewardSprite), false);
}

void SceneTreasurePopup::StartOpenAnimation() { SetStep(kOpen); }

void SceneTreasurePopup::HandOver(bool withoutKey) {
    SceneManager& manager = SceneManager::Get();
    manager.CloseScene(kName);
    // Written before the scene opens, so the flag is in place when that popup picks its message.
    SceneTreasureCompletePopup::Get().openedWithoutKey = withoutKey;
    manager.OpenScene(SceneTreasureCompletePopup::kName);
}

// The entry action runs first and step_ changes last, so anything called from here still sees the
// old step.
void SceneTreasurePopup::SetStep(int32_t step) {
    using namespace treasure_popup;
    const int64_t now = GetSteadyTimeMs();
    if (step == kShake) {
        shakeCycleStartMs_ = now;
        // This is the least time the box shakes: OnDraw goes on shaking it through kRequest until
        // the reply.
        stepDurationMs_ = keyItemId == -1 ? kKeylessShakeMs : kKeyedShakeMs;
    } else if (step == kRequest) {
        // With no bag on screen nothing is sent, and the step only keeps the box shaking.
        if (Scene* bag = SceneManager::Get().FindScene(kBagScene); bag != nullptr && bag->IsShown())
            bag->OnPopupResult("OpenTreasureBox");
    } else if (step == kOpen && keyItemId != -1) {
        HandOver(false);
    } else if (step == kOpen) {
        UIElement* sprite = GetChild(kRewardSprite);
        // Without the sprite no motion would ever end to call HandOver, so the rewards are shown
        // at once.
        if (sprite == nullptr) {
            HandOver(true);
        } else {
            sprite->Show();
            if (auto* box = dynamic_cast<UISpriteBox*>(Find(sprite, "ani_box"))) {
                Sprite& motion = box->GetSprite();
                // The sprite keeps its own set and changes only its motion, whose name
                // OnAnimationEnd looks for.
                const std::string set = motion.GetLayers().GetSetName();
                motion.SetSpriteSet(set);
                motion.SetMotion("dragon_levelup2");
                motion.Load();
            }
            vesk::SoundManager::Get().PlaySound("Sound_UI_009", false);
        }
    }
    step_ = step;
    stepStartMs_ = now;
}

void SceneTreasurePopup::Shake(int64_t now) {
    using namespace treasure_popup;
    const int64_t elapsed = now - shakeCycleStartMs_;
    // The new cycle counts from this frame, not from the 800 ms mark; a frame at 810 ms draws the
    // base size and the next one starts from zero.
    if (elapsed >= kShakeCycleMs) shakeCycleStartMs_ = now;
    const UISize base{static_cast<int32_t>(baseWidth_), static_cast<int32_t>(baseHeight_)};
    const UISize size = ShakenSize(base, elapsed);
    UIElement* box = Find(GetChild(kPopupPanel), kBoxImage);
    if (box == nullptr) return;
    box->SetSize(size.width, size.height);
    // The box stays centred across and keeps its bottom edge: at 115 x 85 from 100 x 100 it moves
    // 7.5 left and 15 down, before the cast drops the fraction.
    box->SetPosition(static_cast<int32_t>(baseX_ + (baseWidth_ - static_cast<float>(size.width)) * 0.5f),
                     static_cast<int32_t>(baseY_ + (baseHeight_ - static_cast<float>(size.height))));
}

// The reply handlers close the popup on every refusal; a request that failed in transport gets no
// reply at all, so the popup watches its own request go out and end.
bool SceneTreasurePopup::RequestEndedUnanswered() {
    const NetworkUnit& network = NetworkUnit::Get();
    const bool unanswered =
        network.IsUnanswered(ProtocolId::InvenUse) || network.IsUnanswered(ProtocolId::ShopBuyNUse);
    // Remembering that a request was waiting tells "not sent yet" from "ended". A successful
    // opening is not mistaken for a failure, because OnDraw stops asking once the step is kOpen.
    if (unanswered) requestSeen_ = true;
    return requestSeen_ && !unanswered;
}

void SceneTreasurePopup::OnDraw(UIPoint) {
    if (step_ != kShake && step_ != kRequest) return;
    if (RequestEndedUnanswered()) {
        SceneManager::Get().CloseScene(kName);
        return;
    }
    const int64_t now = GetSteadyTimeMs();
    Shake(now);
    // Only kShake passes this test, so the bag is asked once and not at every frame of kRequest.
    if (step_ == kShake && now - stepStartMs_ >= stepDurationMs_) SetStep(kRequest);
}

int32_t SceneTreasurePopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    // After "yes" the step is no longer kAsk, so a second click can neither restart the shaking
    // nor close the popup.
    if (step_ != kAsk) return 0;
    if (event != kEventClick) return 1;
    if (name == "btn_yes") {
        SetStep(kShake);
        return 1;
    }
    if (name == "btn_no") {
        SceneManager::Get().CloseScene(kName);
        return 1;
    }
    return 0;
}

bool SceneTreasurePopup::OnAnimationEnd(Drawable* animated) {
    const auto* sprite = dynamic_cast<const Sprite*>(animated);
    if (step_ != kOpen || sprite == nullptr) return false;
    const std::string& motion = sprite->GetCurrentMotion().name;
    // The names are matched as parts of the motion's name, so a longer name holding either one
    // also hands over.
    if (motion.find("box_02") != std::string::npos || motion.find("dragon_levelup2") != std::string::npos)
        HandOver(keyItemId == -1);
    return false;
}
