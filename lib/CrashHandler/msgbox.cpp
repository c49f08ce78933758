#include "CrashHandler/msgbox.h"

AbstractMsgBox_t* g_msgBox = nullptr;

int XMsgBox::errorMsgBox(const std::string& title, const std::string& message)
{
    if (!g_msgBox)
        return 0;
    return g_msgBox->errorMsgBox(title, message);
}
