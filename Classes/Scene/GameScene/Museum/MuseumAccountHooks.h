#pragma once
// The museum's side of the account notices: the parts transfer keeps its dragon list and cursor in
// step with the dragons that come to or leave the own town.
void RegisterMuseumAccountHooks();
