#pragma once
// The pack's "editor.ini", written from the tables that draw the pictures.

#include <string>

namespace EditorIni
{
bool write(const std::string& pack);
}
