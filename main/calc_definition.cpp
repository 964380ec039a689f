/*
 * Describes the calculator window as constant data: a table with one row for each control, and a
 * form definition that points to it. TCalc's constructor hands the definition to BuildForm
 * together with the window, and the member pointers in the rows tie each control to its TCalc
 * field and its events to TCalc's handlers. At run time a change in an input reaches Calculate
 * through those handlers, and Calculate writes the four result labels. The starting values here
 * must agree with what the handlers in calc.cpp assume.
 */
#include "main/form_definition.h"
#include "model/setting_items.h"

// One row a control, laid out for reading.
// clang-format off
namespace {

// The lists show the model's own items, so a text and the number behind it are one row.
constexpr auto multipliers = TextsOf(MultiplierItems);
// Calculate passes on the position chosen in the list, not its text, as memoryIndex. The row's
// itemIndex is a position too, so reordering MemRatio changes which clock is selected at the
// start.
constexpr auto memoryClocks = TextsOf(MemRatio);
// The position in this list becomes hyperTransportIndex. The same holds for multipliers and
// multiplierIndex: an item inserted ahead of the one at itemIndex 30 moves the starting multiplier
// to another item.
constexpr auto linkMultipliers = TextsOf(HyperTransportItems);

// A row with a parent is placed relative to that parent: Mem at left 148 in GroupBoxRight, itself
// at 212, stands 360 from the window's left edge. Tab order likewise counts from 0 within each
// parent. Fsb and TrackBarFSB write their values into each other, so their range (100 to 500) and
// start value must stay equal, and the start value must match the 200 FormCreate puts in LastFsb.
// FsbChange takes its limits from Fsb's row. The four result labels have no caption, since
// AnnounceResults recognises the first calculation by an empty one.
constexpr ControlDefinition controls[] = {
    { .name = "ImageAMD", .member = &TCalc::ImageAMD,
        .left = 354, .top = 167, .width = 48, .height = 48, .picture = ":/amd64.bmp" },
    { .name = "ImageTarnel", .member = &TCalc::ImageTarnel,
        .left = 246, .top = 168, .width = 48, .height = 48, .picture = ":/tarnel.bmp" },
    { .name = "URLTarnel", .member = &TCalc::URLTarnel,
        .left = 215, .top = 224, .width = 111, .height = 13, .caption = MakerHost,
        .font = FontKind::Link,
        .events = { { { &TLabel::OnClick, &TCalc::URLTarnelClick },
            { &TLabel::OnMouseEnter, &TCalc::URLTarnelMouseEnter },
            { &TLabel::OnMouseLeave, &TCalc::URLTarnelMouseLeave } } } },
    { .name = "URLAMD", .member = &TCalc::URLAMD,
        .left = 343, .top = 224, .width = 70, .height = 13, .caption = ProcessorMakerHost,
        .font = FontKind::Link, .ownColor = true,
        .events = { { { &TLabel::OnClick, &TCalc::URLAMDClick },
            { &TLabel::OnMouseEnter, &TCalc::URLAMDMouseEnter },
            { &TLabel::OnMouseLeave, &TCalc::URLAMDMouseLeave } } } },
    { .name = "CalcExit", .member = &TCalc::CalcExit,
        .left = 72, .top = 184, .width = 65, .height = 25, .caption = "Exit", .tabOrder = 2,
        .events = { { { &TButton::OnClick, &TCalc::CalcExitClick } } } },
    { .name = "GroupBoxLeft", .member = &TCalc::GroupBoxLeft,
        .left = 0, .top = 0, .width = 209, .height = 161, .caption = "BIOS settings",
        .tabOrder = 0, .tabStop = false },
    { .name = "LabelFsb", .member = &TCalc::LabelFsb, .parent = &TCalc::GroupBoxLeft,
        .left = 48, .top = 20, .width = 51, .height = 13, .caption = "HTT (FSB)" },
    { .name = "LabelMHz1", .member = &TCalc::LabelMHz1, .parent = &TCalc::GroupBoxLeft,
        .left = 176, .top = 20, .width = 22, .height = 13, .caption = "MHz" },
    { .name = "LabelMulti", .member = &TCalc::LabelMulti, .parent = &TCalc::GroupBoxLeft,
        .left = 34, .top = 67, .width = 65, .height = 13, .caption = "CPU multiplier" },
    { .name = "LabelMaxMem", .member = &TCalc::LabelMaxMem, .parent = &TCalc::GroupBoxLeft,
        .left = 33, .top = 99, .width = 66, .height = 13, .caption = "Memory clock" },
    { .name = "LabelMHz2", .member = &TCalc::LabelMHz2, .parent = &TCalc::GroupBoxLeft,
        .left = 176, .top = 99, .width = 22, .height = 13, .caption = "MHz" },
    { .name = "LabelLDT", .member = &TCalc::LabelLDT, .parent = &TCalc::GroupBoxLeft,
        .left = 35, .top = 131, .width = 65, .height = 13, .caption = "HTT multiplier" },
    { .name = "Fsb", .member = &TCalc::Fsb, .parent = &TCalc::GroupBoxLeft,
        .left = 112, .top = 16, .width = 57, .height = 22, .tabOrder = 0,
        .labelledBy = &TCalc::LabelFsb, .minValue = 100, .maxValue = 500, .value = 200,
        .maxLength = 3,
        .events = { { { &TSpinEdit::OnChange, &TCalc::FsbChange },
            { &TSpinEdit::OnExit, &TCalc::FsbExit } } } },
    { .name = "Multi", .member = &TCalc::Multi, .parent = &TCalc::GroupBoxLeft,
        .left = 112, .top = 64, .width = 57, .height = 21, .tabOrder = 2,
        .labelledBy = &TCalc::LabelMulti, .items = multipliers, .itemIndex = 30,
        .events = { { { &TComboBox::OnChange, &TCalc::MultiChange } } } },
    { .name = "MaxMem", .member = &TCalc::MaxMem, .parent = &TCalc::GroupBoxLeft,
        .left = 112, .top = 96, .width = 57, .height = 21, .tabOrder = 3,
        .labelledBy = &TCalc::LabelMaxMem, .items = memoryClocks, .itemIndex = 0,
        .events = { { { &TComboBox::OnChange, &TCalc::MaxMemChange } } } },
    { .name = "LDT", .member = &TCalc::LDT, .parent = &TCalc::GroupBoxLeft,
        .left = 112, .top = 128, .width = 57, .height = 21, .tabOrder = 4,
        .labelledBy = &TCalc::LabelLDT, .items = linkMultipliers, .itemIndex = 0,
        .events = { { { &TComboBox::OnChange, &TCalc::MaxMemChange } } } },
    { .name = "TrackBarFSB", .member = &TCalc::TrackBarFSB, .parent = &TCalc::GroupBoxLeft,
        .left = 48, .top = 40, .width = 121, .height = 17, .tabOrder = 1,
        .labelledBy = &TCalc::LabelFsb, .minValue = 100, .maxValue = 500, .value = 200,
        .pageSize = 5, .frequency = 50,
        .events = { { { &TTrackBar::OnChange, &TCalc::TrackBarFSBChange } } } },
    { .name = "GroupBoxRight", .member = &TCalc::GroupBoxRight,
        .left = 212, .top = 0, .width = 237, .height = 161, .caption = "Calculated values",
        .tabOrder = 1, .tabStop = false },
    { .name = "LabelMem", .member = &TCalc::LabelMem, .parent = &TCalc::GroupBoxRight,
        .left = 63, .top = 99, .width = 69, .height = 13, .caption = "Memory speed" },
    { .name = "Mem", .member = &TCalc::Mem, .parent = &TCalc::GroupBoxRight,
        .left = 148, .top = 99, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = &TCalc::LabelMem },
    { .name = "Divider", .member = &TCalc::Divider, .parent = &TCalc::GroupBoxRight,
        .left = 148, .top = 67, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = &TCalc::LabelDivider },
    { .name = "LabelDivider", .member = &TCalc::LabelDivider, .parent = &TCalc::GroupBoxRight,
        .left = 61, .top = 67, .width = 71, .height = 13, .caption = "Memory divider" },
    { .name = "LabelCPU", .member = &TCalc::LabelCPU, .parent = &TCalc::GroupBoxRight,
        .left = 78, .top = 36, .width = 54, .height = 13, .caption = "CPU speed" },
    { .name = "Cpu", .member = &TCalc::Cpu, .parent = &TCalc::GroupBoxRight,
        .left = 148, .top = 36, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = &TCalc::LabelCPU },
    { .name = "LabelHT", .member = &TCalc::LabelHT, .parent = &TCalc::GroupBoxRight,
        .left = 7, .top = 131, .width = 125, .height = 13, .caption = "HyperTransport bus speed" },
    { .name = "HT", .member = &TCalc::HT, .parent = &TCalc::GroupBoxRight,
        .left = 148, .top = 131, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = &TCalc::LabelHT },
};

// The table is constexpr so that this check can run over it during compilation: a row it rejects
// stops the build instead of showing up in the running window.
static_assert(EventsMatchTheirControls(controls));

} // namespace

// FormCreate has to run before FormShow: it sets the upward rounding that the clock arithmetic
// relies on, and FormShow makes a calculation. The client width is the right edge of the right
// group box, 212 + 237 = 449, so widening either group box means changing it as well. The height
// of 244 leaves 7 pixels under the links, which end at 224 + 13 = 237.
const FormDefinition CalcDefinition = {
    .name = "Calc",
    .caption = "Zentrova",
    .left = 458,
    .top = 246,
    .clientWidth = 449,
    .clientHeight = 244,
    .fontFamilies = { "MS Sans Serif", "Liberation Sans" },
    .fontPixelHeight = 11,
    .onCreate = &TCalc::FormCreate,
    .onShow = &TCalc::FormShow,
    .controls = controls,
};
// clang-format on
