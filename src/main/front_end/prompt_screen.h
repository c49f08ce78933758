#pragma once
// The prompt screen: a full-screen question in the message box over a plain
// background, answered by choosing one entry of a short list with the menu
// buttons. It runs inside the modal loop as pause code 5 and draws itself.

#include <string>
#include <vector>

namespace PromptScreen
{
// The index of the chosen answer. Only the first four answers can be chosen.
int Run(const std::string& message, std::vector<std::string>&& options);

void Init();
// true once an answer was chosen and the fade-out finished
bool Logic();
void Render();

// the selected answer (tests)
int selected();
} // namespace PromptScreen
