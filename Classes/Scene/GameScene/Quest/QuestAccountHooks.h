#pragma once
// The quests' share of the login reply: the first dialogue is the prologue's when it comes first.
void RegisterQuestAccountHooks();
