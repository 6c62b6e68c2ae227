#pragma once
// The platform layer's share of the login reply: the account's level reported to the analytics,
// and the platform's friend list asked for; a given-up account's member number is forgotten.
void RegisterPlatformLoginParts();
