#pragma once
// The coin wallet: reads, adds and removes coins over the stored "coins". The balance
// lives only in the store; every change is one read followed by one write.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh {
class Store;
}

namespace hh::game {

class CoinsManager : public Component {
public:
    static inline Ref<CoinsManager> instance;  // the first live wallet; each scene that needs one holds its own

    void awake() override;

    int Get_Coins();               // the stored balance, 0 when absent
    void Add_Coins(int coins);     // balance += coins
    void Remove_Coins(int coins);  // balance -= coins; callers test Get_Coins() against the price first

    // The same changes for callers that run without a wallet in their scene (the
    // gameplay manager). Every coin change goes through these two: a result outside
    // 0..INT_MAX is logged and held at the nearest bound, never wrapped.
    static void deposit(Store& store, int coins);
    static void withdraw(Store& store, int coins);
};

}  // namespace hh::game
