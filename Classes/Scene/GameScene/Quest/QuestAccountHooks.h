#pragma once
// The quests' share of an account: the first dialogue is the prologue's when the login reply says it
// comes first; the quest list's page and the dialogue are forgotten with the account.
void RegisterQuestAccountHooks();
