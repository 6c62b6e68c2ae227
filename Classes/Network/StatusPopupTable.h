#pragma once
// A reply handler's own popups: the text key of each refusal status it answers itself. A status
// outside its table goes back to the dispatcher, which shows the common alert for it.
#include <cstddef>
#include <cstdint>
#include <string>

struct StatusPopup {
    int32_t status;
    const char* key;
};

// Calls show(key) for the status's entry; false when the table has none.
template <size_t N, class Show>
bool ShowPopupForStatus(const StatusPopup (&table)[N], int32_t status, Show&& show) {
    for (const StatusPopup& entry : table) {
        if (entry.status != status) continue;
        show(entry.key);
        return true;
    }
    return false;
}
