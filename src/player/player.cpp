// Size and power-up state of a player: the box by character, state, mount,
// duck and fairy form, standing up, and the reserve box.

#include "player/player.h"

#include "globals/npc_types.h"
#include "globals/physics.h"

namespace
{

// Feet stay where they are.
inline void setHeight(Player_t& p, double h)
{
    if (p.Location.Height != h)
    {
        p.Location.Y += p.Location.Height - h;
        p.Location.Height = h;
    }
}

// The horizontal centre stays where it is.
inline void setWidth(Player_t& p, double w)
{
    if (p.Location.Width != w)
    {
        p.Location.X += p.Location.Width / 2 - w / 2;
        p.Location.Width = w;
    }
}

} // namespace

void PlayerClampToTables(Player_t& p)
{
    if (p.Character < 1 || p.Character > 5)
        p.Character = 1;
    if (p.State < 1 || p.State > 7)
        p.State = 1;
    if (p.Mount < 0 || p.Mount > 3)
    {
        p.Mount = 0;
        p.MountType = 0;
    }
    // Boots come in three kinds and the mount creature in eight; any other
    // kind would pick a sprite or an NPC type that does not exist.
    if (p.Mount == 1 && (p.MountType < 1 || p.MountType > 3))
        p.MountType = 1;
    if (p.Mount == 3 && (p.MountType < 1 || p.MountType > 8))
        p.MountType = 1;
    // The reserve item becomes an NPC of that type when it is dropped.
    if (p.HeldBonus < 0 || p.HeldBonus > maxNPCTypes)
        p.HeldBonus = 0;
    if (p.Hearts < 0)
        p.Hearts = 0;
    if (p.Hearts > 3)
        p.Hearts = 3;
}

void SizeCheck(Player_t& p)
{
    if (p.State == 0)
        p.State = 1;
    if (p.Character == 0)
        p.Character = 1;
    // A value outside the tables would end the program at the first lookup.
    if (p.Character < 1 || p.Character > 5 || p.State < 1 || p.State > 7)
        PlayerClampToTables(p);

    const int c = p.Character;
    const int s = p.State;

    if (p.Fairy)
    {
        if (p.Ducking)
            UnDuck(p);
        setHeight(p, 26);
    }
    else if (p.Mount == 0)
        setHeight(p, p.Ducking ? Physics.DuckHeight[c][s] : Physics.HitboxHeight[c][s]);
    else if (p.Mount == 1)
    {
        if (p.Ducking)
            setHeight(p, Physics.DuckHeight[c][2]);
        else if (c == 2 && s > 1)
        {
            if (p.Location.Height != Physics.HitboxHeight[1][2])
                setHeight(p, Physics.HitboxHeight[2][s]);
        }
        else
            setHeight(p, Physics.HitboxHeight[1][2]);
    }
    else if (p.Mount == 2)
        setHeight(p, 128);
    else if (p.Mount == 3)
    {
        if (p.Ducking)
            setHeight(p, 31);
        else if (s == 1)
            setHeight(p, Physics.HitboxHeight[1][2]);
        else
            setHeight(p, Physics.HitboxHeight[2][2]);
    }

    if (p.Mount == 2)
        setWidth(p, 127.9);
    else
        setWidth(p, Physics.HitboxWidth[c][s]);
}

void UnDuck(Player_t& p)
{
    if (!p.Ducking || p.GrabTime != 0)
        return;

    if (p.Location.SpeedY != 0)
        p.CharSwitchFlag = true;
    p.UnDuckFlag = true;
    p.Ducking = false;
    p.Frame = 1;
    p.FrameCount = 0;

    if (p.Character < 1 || p.Character > 5 || p.State < 1 || p.State > 7)
        PlayerClampToTables(p);

    if (p.Mount == 3)
        setHeight(p, p.State == 1 ? 54 : 60);
    else if (p.Mount == 1 && p.State == 1)
    {
        p.Location.Height = Physics.HitboxHeight[1][2];
        p.Location.Y += Physics.DuckHeight[1][2] - Physics.HitboxHeight[1][2];
    }
    else
        setHeight(p, Physics.HitboxHeight[p.Character][p.State]);

    SizeCheck(p);
}

namespace
{

// What the reserve box receives, by the state the player has or turns into.
enum BonusKind : uint8_t
{
    B_NONE,   // nothing changes
    B_GROW,   // the growth item of the player's variant, only into an empty box
    B_FIRE,   // the fire item of the player's variant
    B_LEAF,   // 34
    B_STATUE, // 169
    B_HAMMER, // 170
    B_ICE,    // the ice item of the player's variant
};

// Rows: State 1..7. Columns: no transformation, then Effect 1, 4, 5, 11, 12, 41.
const BonusKind s_bonusTable[7][7] = {
    {B_NONE, B_GROW, B_FIRE, B_LEAF, B_NONE, B_NONE, B_NONE},
    {B_GROW, B_GROW, B_FIRE, B_LEAF, B_GROW, B_GROW, B_GROW},
    {B_FIRE, B_GROW, B_FIRE, B_LEAF, B_STATUE, B_HAMMER, B_ICE},
    {B_LEAF, B_GROW, B_LEAF, B_LEAF, B_STATUE, B_HAMMER, B_ICE},
    {B_STATUE, B_GROW, B_STATUE, B_STATUE, B_STATUE, B_HAMMER, B_ICE},
    {B_HAMMER, B_GROW, B_HAMMER, B_HAMMER, B_HAMMER, B_HAMMER, B_ICE},
    {B_ICE, B_GROW, B_ICE, B_ICE, B_ICE, B_ICE, B_ICE},
};

int bonusColumn(int effect)
{
    switch (effect)
    {
    case 1:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 11:
        return 4;
    case 12:
        return 5;
    case 41:
        return 6;
    default:
        return 0;
    }
}

} // namespace

void UpdatePlayerBonus(int A, int item)
{
    Player_t& p = Player[A];

    const bool transforming = p.Effect == 1 || p.Effect == 4 || p.Effect == 5;
    if (p.State != 1 || transforming)
    {
        const bool growthItem = item == NpcType::GrowItem || item == NpcType::GrowItem2 ||
                                item == NpcType::GrowItem3 || item == NpcType::Heart;
        if (growthItem)
        {
            if (p.HeldBonus == 0)
                p.HeldBonus = item;
        }
        else if (p.State >= 1 && p.State <= 7)
        {
            const int variant = p.PowerUpNPCType;
            switch (s_bonusTable[p.State - 1][bonusColumn(p.Effect)])
            {
            case B_NONE:
                break;
            case B_GROW:
                if (p.HeldBonus == 0)
                    p.HeldBonus = (variant == NpcType::GrowItem2 || variant == NpcType::GrowItem3)
                                      ? variant
                                      : NpcType::GrowItem;
                break;
            case B_FIRE:
                p.HeldBonus = (variant == NpcType::FirePowerUp2 || variant == NpcType::FirePowerUp3)
                                  ? variant
                                  : NpcType::FirePowerUp;
                break;
            case B_LEAF:
                p.HeldBonus = NpcType::SwingingFaller;
                break;
            case B_STATUE:
                p.HeldBonus = NpcType::StatuePowerUp;
                break;
            case B_HAMMER:
                p.HeldBonus = NpcType::HammerPowerUp;
                break;
            case B_ICE:
                p.HeldBonus = (variant == NpcType::IcePowerUp2) ? NpcType::IcePowerUp2 : NpcType::IcePowerUp;
                break;
            }
        }
    }

    // Characters 3 to 5 have hearts instead of a reserve box.
    if (p.Character >= 3 && p.Character <= 5)
        p.HeldBonus = 0;
}

bool PlayerNormal(const Player_t& p)
{
    switch (p.Effect)
    {
    case 0:
    case 3:
    case 9:
    case 10:
    case 13:
        return true;
    default:
        return false;
    }
}

bool AllPlayersNormal()
{
    for (int i = 1; i <= numPlayers; i++)
    {
        if (!PlayerNormal(Player[i]))
            return false;
    }
    return true;
}
