#pragma once
// The retire confirmations of the custom popup: "DragonRetire" for a dragon on the field (its
// argument is the number of the field object holding it; OK sells that object with shop/sell) and
// "DragonRetireFromDragonInven" for a stored dragon (its argument is the dragon number; OK sends
// dragon/sell_dragoninven). Both build the "DragonRetire" layout.

void RegisterDragonRetirePopups();
