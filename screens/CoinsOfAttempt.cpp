/*
 * Gives access to a wallet's coin count to callers that know the wallet type only by forward
 * declaration.
 */
#include "screens/CoinsOfAttempt.h"

#if __has_include("world/CoinsHandler.h")
#include "world/CoinsHandler.h"
// Set only if the wallet's header exists at compile time; otherwise lookups give null, reads give
// 0 and writes do nothing.
#define HS_HAVE_WALLET 1
#endif

#include "platform/core/SceneObject.h"

namespace game {

CoinsHandler* FindWallet(platform::SceneObject& object) {
#ifdef HS_HAVE_WALLET
    return object.GetComponent<CoinsHandler>();
#else
    (void)object;
    return nullptr;
#endif
}

int TempCoinsOf(const CoinsHandler* coins) {
#ifdef HS_HAVE_WALLET
    return coins ? coins->TempCoinsAmount() : 0;
#else
    (void)coins;
    return 0;
#endif
}

void SetTempCoinsOf(CoinsHandler* coins, int value) {
#ifdef HS_HAVE_WALLET
    if (coins) coins->TempCoinsAmount(value);
#else
    (void)coins;
    (void)value;
#endif
}

}  // namespace game
