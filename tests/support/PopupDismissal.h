#pragma once
// The player closes the message box on show and every one waiting, answering none: a later case
// of a table asking the same question then has it asked again, instead of finding it waiting (a
// question already shown or waiting is not queued twice).
void DismissPopups();
