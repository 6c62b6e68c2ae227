#pragma once
// The custom popup kind "RubyGiftPopup": the confirmation of a ruby gift, naming the pack chosen in
// "RubyGiftList", the friend whose town is on show and the message written in "RubyGiftMessage".
// Its OK starts the store purchase of the pack's gift product; it stays open after a failure.
#include <string>

class SceneCustomPopup;

void RegisterRubyGiftPopup();
// The confirmation's text for the pack chosen now and the town on show.
std::string RubyGiftConfirmationText();
