#pragma once
// The controls menu: the input types, their named button profiles and each
// button's two bindings, edited page by page (type list, type page, profile
// page, button pages, the delete confirmation). The main menu and the options
// screen run it as a page; Up and Down are their work, everything else is
// here. Drawing and the mouse share one layout.

// The menu waits for the input to bind (hotkeys are held off meanwhile).
extern bool g_pollingInput;

// One frame: -1 when the user leaves the menu from the type list, else 0.
int menuControls_Logic();
void menuControls_Render();
void menuControls_MouseLogic();
int menuControls_Mouse_Render(bool mouse, bool render);
// Activates item 0 to 5 of the profile page.
void menuControls_Do();

// The menu's place (tests): the open type, profile and tab (-1 / 0 at the
// top), the selected column and whether the delete confirmation is open.
struct MenuControlsState_t
{
    int type = -1;
    int profile = -1;
    int tab = 0;
    bool secondary = false;
    bool confirmDelete = false;
};
MenuControlsState_t menuControls_State();
// Back to the type list.
void menuControls_Reset();
