#pragma once
// The interface pictures of the asset pack: HUD, menus, message boxes,
// cursors, the loading screen, the editor and the frame borders.

#include "graphics/scene_gfx/frame_border.h"

#include "core/picture.h"
#include "globals/range_arr.h"

#include <string>
#include <vector>

// The elements of `GFX_t::MenuGFX`, loaded from "MenuGFX1" to "MenuGFX4".
enum MenuPicture : size_t
{
    c_menuTopBar = 0,
    c_menuLogo = 1,
    c_menuBottomStrip = 2,
    // the loading screen's picture, which may have a small-screen form
    c_menuLoadingLogo = 3,
};

class GFX_t
{
public:
    static constexpr size_t m_isCustomVolume = 77;

    GFX_t();

    // Loads the whole set; false when a required picture (indexes 0..65) failed.
    bool load();
    void unLoad();
    // The custom flag of a picture index (0..76).
    bool& isCustom(size_t index);

    StdPicture BMVs;
    StdPicture BMWin;
    RangeArr<StdPicture, 1, 3> Boot;
    StdPicture CharacterName[5];
    StdPicture Chat;
    StdPicture Container[3];
    RangeArr<StdPicture, 1, 3> ECursor;
    StdPicture Font1[10];
    RangeArr<StdPicture, 1, 3> Font2;
    StdPicture Font2S;
    RangeArr<StdPicture, 1, 2> Heart;
    StdPicture Interface[9];
    StdPicture LoadCoin;
    StdPicture Loader;
    StdPicture MCursor[4];
    StdPicture MenuGFX[4];
    StdPicture Mount;
    StdPicture nCursor[8];
    StdPicture TextBox;
    RangeArr<StdPicture, 1, 2> Tongue;
    StdPicture Warp;
    StdPicture SkelbWings;
    StdPicture EditorIcons;
    StdPicture PCursor;
    StdPicture Medals;
    StdPicture CharSelIcons;
    FrameBorder CharSelFrame;
    StdPicture Backdrop;
    FrameBorder Backdrop_Border;
    StdPicture WorldMapFrame_Tile;
    FrameBorder WorldMapFrame_Border;
    StdPicture Camera;
    StdPicture Balance;

    // One entry of the set in index order: its stem and where it lives.
    struct Entry
    {
        std::string stem;
        StdPicture* picture;
        FrameBorder* border; // non-null for the three borders
    };
    // The 77 entries in index order (the fourth menu picture under "MenuGFX4").
    std::vector<Entry> entries();

    const std::string& uiFolder() const { return m_uiFolder; }
    // Stems of the required pictures that the last load could not load.
    const std::vector<std::string>& missingRequired() const { return m_missing; }

private:
    // the file of a picture: the language's folder when it holds one, else the interface folder
    std::string imagePath(const std::string& stem) const;
    void loadImage(StdPicture& img, const std::string& stem);
    void loadBorder(FrameBorder& border, const std::string& stem);

    std::vector<StdPicture*> m_loadedImages;
    std::vector<std::string> m_missing;
    bool m_isCustom[m_isCustomVolume] = {};
    std::string m_uiFolderLang;
    std::string m_uiFolder;
    int m_loadFailures = 0;
};

extern GFX_t GFX;
