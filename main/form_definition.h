#pragma once

#include <array>
#include <span>
#include <string_view>

// The declarative description of a window: its own properties, then one row per control in
// the order of creation. Names refer to members and handlers of the window class.

enum class ControlKind { Image, Label, Button, GroupBox, ComboBox, SpinEdit, TrackBar };

enum class FontKind {
    Parent, // the window's font
    Bold, // the window's face, height and colour, bold
    Link, // the window's face and height, blue
};

enum class EventKind { OnClick, OnChange, OnExit, OnMouseEnter, OnMouseLeave };

struct EventBinding {
    EventKind event = EventKind::OnClick;
    std::string_view handler; // empty: no binding
};

struct ControlDefinition {
    std::string_view name;
    ControlKind kind = ControlKind::Label;
    std::string_view parent;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view caption = {};
    FontKind font = FontKind::Parent;
    bool ownColor = false; // paints the window's colour as its own rather than its parent's
    int tabOrder = -1; // among the controls of the same parent; -1 for none
    bool tabStop = true;
    std::string_view labelledBy = {}; // the caption that names this control for assistive tools
    std::span<const std::string_view> items = {};
    int itemIndex = -1;
    std::string_view picture = {};
    int minValue = 0;
    int maxValue = 0;
    int value = 0;
    int maxLength = 0;
    int pageSize = 0;
    int frequency = 0;
    std::array<EventBinding, 3> events = {};
};

struct FormDefinition {
    std::string_view name;
    std::string_view caption;
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::array<std::string_view, 2> fontFamilies = {}; // the designed face, then its stand-in
    int fontPixelHeight = 0;
    std::string_view onCreate;
    std::string_view onShow;
    std::span<const ControlDefinition> controls;
};

extern const FormDefinition CalcDefinition;
