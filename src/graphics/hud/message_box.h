#pragma once
// The message box: word-wrapped text in a framed box with an optional title
// bar; its layout is kept until the message or the target width changes.

#include <string>

// Lays out MessageText / MessageTitle / g_MessageType for the current target width.
void PrepareMessageDims();
// Draws the message box on the current draw plane.
void DrawMessage();

// The last layout (tests and the modal screens).
const std::string& messageLayoutText();
struct MessageDims_t
{
    int width = 0;
    int height = 0;
};
MessageDims_t messageLayoutSize();
