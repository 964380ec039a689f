#pragma once

#include "main/calc.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <variant>

// The window's declarative description: its properties, then one row per control in order of
// creation. Rows point at TCalc's members and handlers and at the controls' events, so the
// compiler checks every binding; a control's kind is the type of its member.

template <class Control> using TCalcMember = Control *TCalc::*;
using ControlMember = std::variant<TCalcMember<TImage>, TCalcMember<TLabel>, TCalcMember<TButton>,
    TCalcMember<TGroupBox>, TCalcMember<TComboBox>, TCalcMember<TSpinEdit>, TCalcMember<TTrackBar>>;
using TCalcHandler = void (TCalc::*)(TObject *Sender);

enum class FontKind {
    Parent, // the window's font
    Bold, // the window's face, height and colour, bold
    Link, // the window's face and height, in the link colour; the caption is the host it opens
};

template <class Control> using ControlEvent = TNotifyEvent Control::*;
using EventMember = std::variant<ControlEvent<TLabel>, ControlEvent<TButton>,
    ControlEvent<TComboBox>, ControlEvent<TSpinEdit>, ControlEvent<TTrackBar>>;

struct EventBinding {
    EventMember event; // an event of the row's kind of control: &TSpinEdit::OnChange
    TCalcHandler handler = nullptr; // none: no binding
};

struct ControlDefinition {
    std::string_view name; // the object name, which tests and assistive tools see
    ControlMember member;
    TCalcMember<TGroupBox> parent = nullptr; // none: the window itself
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view caption = {};
    FontKind font = FontKind::Parent;
    bool ownColor = false; // paints the window's colour as its own rather than its parent's
    int tabOrder = -1; // among the controls of the same parent; -1 for none
    bool tabStop = true;
    TCalcMember<TLabel> labelledBy = nullptr; // the caption that names it for assistive tools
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
    TCalcHandler onCreate = nullptr;
    TCalcHandler onShow = nullptr;
    std::span<const ControlDefinition> controls;
};

namespace form_definition_detail {

// A kind of control as the place of its member pointer type in ControlMember.
template <class Control> constexpr std::size_t kindOf(Control *TCalc::*)
{
    return ControlMember(TCalcMember<Control> {}).index();
}

template <class Control> constexpr std::size_t kindOf(TNotifyEvent Control::*)
{
    return ControlMember(TCalcMember<Control> {}).index();
}

} // namespace form_definition_detail

// True when every event a row binds is one of the row's own kind of control: a row that binds
// a list's OnChange to a button fails the static_assert beside its table.
consteval bool EventsMatchTheirControls(std::span<const ControlDefinition> rows)
{
    const auto kind = [](auto member) { return form_definition_detail::kindOf(member); };
    // Unused places hold no event. (A handler cannot say so here: GCC's undefined-behaviour
    // sanitizer makes a member function pointer's test no constant expression.)
    const auto named = [](auto event) { return event != nullptr; };
    for (const ControlDefinition &row : rows)
        for (const EventBinding &binding : row.events)
            if (std::visit(named, binding.event)
                && std::visit(kind, binding.event) != std::visit(kind, row.member))
                return false;
    return true;
}

extern const FormDefinition CalcDefinition;
