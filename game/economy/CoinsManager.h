#pragma once
// The coin wallet: reads, adds and removes coins over the stored "coins". The balance
// lives only in the store; every change is one read followed by one write.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh::game {

class CoinsManager : public Component {
public:
    static inline Ref<CoinsManager> instance;  // the first live wallet; each scene that needs one holds its own

    void awake() override;

    int Get_Coins();               // the stored balance, 0 when absent
    void Add_Coins(int coins);     // balance += coins
    void Remove_Coins(int coins);  // balance -= coins; callers test Get_Coins() against the price first
};

}  // namespace hh::game
