#pragma once
// The conditional lines of message texts: "#if player(1)" ... "#endif".

#include <string>

// Expands `text` in place for player (1..numPlayers; else nobody matches).
void preProcessMessage(std::string& text, int player);
// Appends the expansion of input to output for the given character and state.
void msgMacroProcess(const std::string& input, std::string& output, int character, int state);
