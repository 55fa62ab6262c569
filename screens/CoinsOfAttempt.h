#pragma once
// The end screens' access to the wallet's count of the coins taken in this attempt.
namespace game {

class CoinsHandler;
}
namespace platform {
class SceneObject;
}
namespace game {

// The wallet on the object, or null.
CoinsHandler* FindWallet(platform::SceneObject& object);

// The coins taken since the level was loaded (0 without a wallet).
int TempCoinsOf(const CoinsHandler* coins);
void SetTempCoinsOf(CoinsHandler* coins, int value);

}  // namespace game
