#pragma once
// The player's wallet: the stored total, loaded at start and stored again at every coin, and
// the coins picked up since the level was loaded (shown by the end screens).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class CoinsUI;

class CoinsHandler : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Loads the stored wallet and shows it.
    void OnStart() override;

    // Counts one coin: the total and the level's coins rise by one, the counter shows the new
    // total and the store keeps it before this returns (unless the run is a test launch).
    // Logged as "coin" once stored, so every coin of the log is already durable.
    void AddCoin();

    int CoinsAmount() const { return _coins; }
    int TempCoinsAmount() const { return _tempCoins; }
    void TempCoinsAmount(int value) { _tempCoins = value; }

private:
    platform::Ref<CoinsUI> _UI;
    int _coins = 0;
    int _tempCoins = 0;
};

}  // namespace game
