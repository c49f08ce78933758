#pragma once
// Fills the per-type tables at their fixed values. Where a size follows the
// loaded default pictures, it is asked of the graphics loader through
// TypePictureSizes; until one is installed no picture counts as loaded.

#include "globals/type_tables.h"

class TypePictureSizes
{
public:
    enum Kind
    {
        EffectPicture,
        NPCPicture,
        BackgroundPicture,
        TilePicture,
        ScenePicture,
    };

    virtual ~TypePictureSizes() = default;
    // Size of the loaded picture of a type (the whole sheet); false when none is loaded.
    virtual bool pictureSize(Kind kind, int type, int& width, int& height) = 0;
    // Called at the end of SetupVars so that custom graphics and configuration
    // can later be undone (the NPC and player defaults).
    virtual void saveNPCDefaults() {}
    virtual void savePlayerDefaults() {}
};

// Installs the graphics loader's answers (null: no pictures loaded).
void setTypePictureSizes(TypePictureSizes* sizes);

void SetupVars();
// Marks the block types drawn as resizable nine-part frames.
void SizableBlocks();

void ResetWorldTileSize();
void CalcWorldTileSize();
void ResetWorldSceneSize();
void CalcWorldSceneSize();
// Background sizes from the pictures, and with reset the fixed sizes on top.
void _CalcBGOSize(bool reset);
inline void ResetBGOSize()
{
    _CalcBGOSize(true);
}
inline void CalcBGOSize()
{
    _CalcBGOSize(false);
}
