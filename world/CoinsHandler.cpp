/*
 * Keeps the coin counters, the display, the saved total and the event log in step as coins come
 * in.
 */
#include "world/CoinsHandler.h"

#include <limits>
#include <string>

#include "platform/core/EventLog.h"
#include "settings/SavePrefs.h"
#include "world/CoinsUI.h"

namespace game {

void CoinsHandler::DeclareFields(platform::FieldVisitor& v) {
    v("_UI", _UI);
}

void CoinsHandler::OnStart() {
    _coins = SavePrefs::LoadCoins();
    if (_UI) _UI->ChangeDisplayValue(std::to_string(_coins));
}

void CoinsHandler::AddCoin() {
    // A full wallet stays full rather than wrapping round to a negative amount.
    if (_coins < std::numeric_limits<int>::max()) ++_coins;
    // The counters stop at the limit separately, so a full total still lets the level count rise.
    if (_tempCoins < std::numeric_limits<int>::max()) ++_tempCoins;
    if (_UI) _UI->ChangeDisplayValue(std::to_string(_coins));
    const SavePrefs::Saved saved = SavePrefs::SaveCoins(_coins);
    platform::LogEvent(GetScene(), "coin", {{"wallet", _coins}, {"levelCoins", _tempCoins}});
    // The coin stays counted in memory; the next one saves the whole total again.
    if (saved == SavePrefs::Saved::Failed) {
        platform::LogEvent(GetScene(), "saveFailed", {{"key", SavePrefs::CoinsPrefsName()}});
    }
}

}  // namespace game
