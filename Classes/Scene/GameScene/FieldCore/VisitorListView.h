#pragma once
// The visitor tab of the town field's friend list as the friend feature's replies fill it. The
// visitor list implements it; the feature is handed it at registration.
class VisitorListView {
public:
    // Fills the visitor panel from the visitor towns; shown gives the panel's render flag.
    virtual void BuildVisitorList(bool shown) = 0;
    // Drops the visitor panel and builds it again, shown as the old one was.
    virtual void RebuildVisitorList() = 0;

protected:
    // Not owned through this view.
    ~VisitorListView() = default;
};
