// A window table row that binds an event of another kind of control must not compile. Built
// twice by the tests: as written, where it must fail at the table's check, and with
// ZENTROVA_RIGHT_EVENT, the same row with the button's own event, which must compile.

#include "main/form_definition.h"

namespace {

#ifdef ZENTROVA_RIGHT_EVENT
#define EXIT_EVENT &TButton::OnClick
#else
#define EXIT_EVENT &TComboBox::OnChange
#endif

constexpr ControlDefinition rows[] = {
    { .name = "CalcExit",
        .member = &TCalc::CalcExit,
        .events = { { { EXIT_EVENT, &TCalc::CalcExitClick } } } },
};

static_assert(EventsMatchTheirControls(rows));

} // namespace
