#include "globals/background.h"
#include "globals/type_tables.h"

// Class bits of the sort-priority byte; the low three bits hold offset + 4.
static constexpr uint8_t s_offsetMask = 0x07;
static constexpr uint8_t s_classMask = 0xF8;

int Background_t::GetCustomLayer() const
{
    switch (SortPriority & s_classMask)
    {
    case 0x08:
    case 0x18:
    case 0x28:
        return -2;
    case 0x30:
    case 0x48:
    case 0x98:
        return -1;
    case 0xC0:
    case 0xD8:
        return 1;
    case 0xF8:
        return 2;
    default:
        return 0;
    }
}

int Background_t::GetCustomOffset() const
{
    return (SortPriority & s_offsetMask) - 4;
}

void Background_t::SetSortPriority(int layer, int offset)
{
    uint8_t base;
    switch (layer)
    {
    case -2:
        base = 0x18;
        break;
    case -1:
        base = 0x48;
        break;
    case 1:
        base = 0xC0;
        break;
    case 2:
        base = 0xF8;
        break;
    default:
        base = 0;
        break;
    }
    // in unsigned arithmetic: an offset near the int range wraps like any other
    SortPriority = static_cast<uint8_t>(base | ((static_cast<unsigned>(offset) + 4u) & s_offsetMask));
    UpdateSortPriority();
}

// Default class of a background type without a custom layer.
static uint8_t defaultClass(int type)
{
    switch (type)
    {
    case 14:
    case 75:
    case 76:
    case 77:
    case 78:
        return 0x10;
    case 11:
    case 12:
    case 60:
    case 61:
        return 0x20;
    case 66:
    case 158:
    case 159:
    case 168:
    case 172:
        return 0x38;
    case 26:
    case 65:
    case 82:
    case 83:
    case 164:
    case 165:
    case 166:
    case 167:
    case 169:
        return 0x40;
    case 52:
    case 79:
        return 0x50;
    case 1:
        return 0x68;
    case 129:
    case 130:
    case 131:
        return 0x70;
    case 48:
    case 139:
    case 140:
        return 0x78;
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 141:
        return 0x80;
    case 87:
    case 88:
    case 92:
    case 104:
    case 105:
    case 107:
        return 0x88;
    case 99:
        return 0x90;
    default:
        // Checked access: a type outside 0..200 ends the program.
        return Foreground[type] ? 0xC8 : 0x60;
    }
}

void Background_t::UpdateSortPriority()
{
    int layer = GetCustomLayer();
    uint8_t offsetBits = SortPriority & s_offsetMask;
    int d = offsetBits - 4;
    uint8_t cls;

    if (layer == -2)
        cls = d < 0 ? 0x08 : (d == 0 ? 0x18 : 0x28);
    else if (layer == -1)
        cls = d < 0 ? 0x30 : (d == 0 ? 0x48 : 0x98);
    else if (layer == 1)
        cls = d <= 0 ? 0xC0 : 0xD8;
    else if (layer != 0)
        cls = 0xF8;
    else
    {
        // Explicit types must still be in range, like every table access.
        (void)Foreground[Type];
        cls = defaultClass(Type);
    }

    SortPriority = static_cast<uint8_t>(cls | offsetBits);
}
