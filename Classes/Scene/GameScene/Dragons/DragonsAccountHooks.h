#pragma once
// The dragon screens' share of an account: a name waiting for the server's answer is forgotten with
// it, with the naming screen's mode.
void RegisterDragonsAccountHooks();
