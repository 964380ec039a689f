#pragma once

#include "main/calc.h"

#include <array>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

// The declarative description of the window: its own properties, then one row per control in
// the order of creation. Rows point at the members and handlers of TCalc and at the events of
// the controls' classes, so the compiler checks every binding; the kind of a control is the
// type of its member.

template <class Control> using TCalcMember = Control *TCalc::*;
using ControlMember = std::variant<TCalcMember<TImage>, TCalcMember<TLabel>, TCalcMember<TButton>,
    TCalcMember<TGroupBox>, TCalcMember<TComboBox>, TCalcMember<TSpinEdit>, TCalcMember<TTrackBar>>;
using TCalcHandler = void (TCalc::*)(TObject *Sender);

enum class FontKind {
    Parent, // the window's font
    Bold, // the window's face, height and colour, bold
    Link, // the window's face and height, blue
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

// A control's kind is the place of its events among EventMember's alternatives, -1 for a kind
// with no events. A number rather than an address: with GCC's undefined-behaviour sanitizer,
// comparing the addresses of two variables is not a constant expression.
template <class Control, std::size_t... Index> constexpr int kind(std::index_sequence<Index...>)
{
    int found = -1;
    ((found = std::is_same_v<std::variant_alternative_t<Index, EventMember>, ControlEvent<Control>>
             ? static_cast<int>(Index)
             : found),
        ...);
    return found;
}

template <class Control> constexpr int kindOf(Control *TCalc::*)
{
    return kind<Control>(std::make_index_sequence<std::variant_size_v<EventMember>>());
}

template <class Control> constexpr int kindOf(TNotifyEvent Control::*)
{
    return kind<Control>(std::make_index_sequence<std::variant_size_v<EventMember>>());
}

} // namespace form_definition_detail

// True when every event a row binds is one of the row's own kind of control: a row that binds
// a list's OnChange to a button fails the static_assert beside its table.
consteval bool EventsMatchTheirControls(std::span<const ControlDefinition> rows)
{
    const auto kind = [](auto member) { return form_definition_detail::kindOf(member); };
    // A slot in use names an event as well as a handler. The event is the one tested: with
    // GCC's undefined-behaviour sanitizer, testing a member function pointer is not a constant
    // expression.
    const auto named = [](auto member) { return member != nullptr; };
    for (const ControlDefinition &row : rows)
        for (const EventBinding &binding : row.events)
            if (std::visit(named, binding.event)
                && std::visit(kind, binding.event) != std::visit(kind, row.member))
                return false;
    return true;
}

extern const FormDefinition CalcDefinition;
