#include "world/CoinsHandler.h"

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
    ++_coins;
    ++_tempCoins;
    if (_UI) _UI->ChangeDisplayValue(std::to_string(_coins));
    SavePrefs::SaveCoins(_coins);
    platform::LogEvent(GetScene(), "coin", {{"wallet", _coins}, {"levelCoins", _tempCoins}});
}

}  // namespace game
