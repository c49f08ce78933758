// The background-object types the rules test by number, named by what the
// rules do with them; each value is the type number, so a search for the
// number finds it.
#pragma once

namespace BgoType
{
enum : int
{
    Keyhole = 35, // a carried key entering it ends the level

    // Locks hidden when their warp opens: by a key, and by enough stars.
    DoorLock = 98,
    StarLock = 160,

    // Doors that show an opening effect when a player passes through them.
    Door1 = 87,
    Door2 = 88,
    Door3 = 107,
    WideDoor = 141, // its effect is 104 wide, centred on it

    // Track pieces the track riders follow.
    TrackEnd = 70, // turns the rider back
    TrackHorizontal = 71,
    TrackVertical = 72,
    TrackRising = 73,  // rises to the right
    TrackFalling = 74, // falls to the right
    TrackEnd2 = 100,

    // Vines a climber can climb.
    Vine = 63,
    VineFirst = 174,
    VineLast = 186,

    // Water surfaces a surface splash sits on, each sinking it its own depth.
    WaterSurface1 = 26,
    WaterSurface2 = 65,
    WaterSurface3 = 82,
    WaterSurface4 = 159,
    WaterSurface5 = 166,
    WaterSurface6 = 168,

    // Placed off the editor's grid: 12 up and left, and 16 down.
    PlacedUpLeft = 13,
    PlacedDown1 = 156,
    PlacedDown2 = 157,
};
} // namespace BgoType
