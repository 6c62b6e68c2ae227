#pragma once
// What the field shows when the player arrives on it: the notice, the daily calendar and the
// discount offer (one screen per step, in that order), and the opening camera sweep of a new
// player. The login and the shop set these; the field owns them and clears what it has shown.
class StartOfFieldFlags final {
public:
    void SetNoticePending(bool pending) { noticePending_ = pending; }
    void SetDailyEventPending(bool pending) { dailyEventPending_ = pending; }
    void SetSpotDiscountPending(bool pending) { spotDiscountPending_ = pending; }
    void SetIntroPending(bool pending) { introPending_ = pending; }
    bool NoticePending() const { return noticePending_; }
    bool DailyEventPending() const { return dailyEventPending_; }
    bool SpotDiscountPending() const { return spotDiscountPending_; }
    bool IntroPending() const { return introPending_; }

    // At most one start-of-field screen: a due notice, then the daily calendar (held back while
    // the tutorial delays popups, and then no discount either), then the discount offer. True
    // when one opened.
    bool OpenNextScreen();
    // Logout, withdrawal, another player: nothing of this player is shown to the next.
    void Forget();

private:
    bool noticePending_ = false;
    bool dailyEventPending_ = false;
    bool spotDiscountPending_ = false;
    bool introPending_ = false;
};
