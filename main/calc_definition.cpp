#include "main/calc.h"
#include "main/form_definition.h"

// One row a control, laid out for reading.
// clang-format off
namespace {

using enum ControlKind;
using enum EventKind;

constexpr std::string_view multipliers[] = { "25", "24.5", "24", "23.5", "23", "22.5", "22",
    "21.5", "21", "20.5", "20", "19.5", "19", "18.5", "18", "17.5", "17", "16.5", "16", "15.5",
    "15", "14.5", "14", "13.5", "13", "12.5", "12", "11.5", "11", "10.5", "10", "9.5", "9", "8.5",
    "8", "7.5", "7", "6.5", "6", "5.5", "5", "4.5", "4" };
constexpr std::string_view memoryClocks[] = { "200", "180", "166", "150", "140", "133", "120",
    "100" };
constexpr std::string_view linkMultipliers[] = { "5.0", "4.0", "3.0", "2.5", "2.0", "1.5", "1.0",
    "0.5" };

constexpr ControlDefinition controls[] = {
    { .name = "ImageAMD", .kind = Image, .parent = "Calc",
        .left = 354, .top = 167, .width = 48, .height = 48, .picture = ":/amd64.bmp" },
    { .name = "ImageTarnel", .kind = Image, .parent = "Calc",
        .left = 246, .top = 168, .width = 48, .height = 48, .picture = ":/tarnel.bmp" },
    { .name = "URLTarnel", .kind = Label, .parent = "Calc",
        .left = 215, .top = 224, .width = 111, .height = 13, .caption = MakerHost,
        .font = FontKind::Link,
        .events = { { { OnClick, "URLTarnelClick" }, { OnMouseEnter, "URLTarnelMouseEnter" },
            { OnMouseLeave, "URLTarnelMouseLeave" } } } },
    { .name = "URLAMD", .kind = Label, .parent = "Calc",
        .left = 343, .top = 224, .width = 70, .height = 13, .caption = ProcessorMakerHost,
        .font = FontKind::Link, .ownColor = true,
        .events = { { { OnClick, "URLAMDClick" }, { OnMouseEnter, "URLAMDMouseEnter" },
            { OnMouseLeave, "URLAMDMouseLeave" } } } },
    { .name = "CalcExit", .kind = Button, .parent = "Calc",
        .left = 72, .top = 184, .width = 65, .height = 25, .caption = "Exit", .tabOrder = 2,
        .events = { { { OnClick, "CalcExitClick" } } } },
    { .name = "GroupBoxLeft", .kind = GroupBox, .parent = "Calc",
        .left = 0, .top = 0, .width = 209, .height = 161, .caption = "BIOS settings",
        .tabOrder = 0, .tabStop = false },
    { .name = "LabelFsb", .kind = Label, .parent = "GroupBoxLeft",
        .left = 48, .top = 20, .width = 51, .height = 13, .caption = "HTT (FSB)" },
    { .name = "LabelMHz1", .kind = Label, .parent = "GroupBoxLeft",
        .left = 176, .top = 20, .width = 22, .height = 13, .caption = "MHz" },
    { .name = "LabelMulti", .kind = Label, .parent = "GroupBoxLeft",
        .left = 34, .top = 67, .width = 65, .height = 13, .caption = "CPU multiplier" },
    { .name = "LabelMaxMem", .kind = Label, .parent = "GroupBoxLeft",
        .left = 33, .top = 99, .width = 66, .height = 13, .caption = "Memory clock" },
    { .name = "LabelMHz2", .kind = Label, .parent = "GroupBoxLeft",
        .left = 176, .top = 99, .width = 22, .height = 13, .caption = "MHz" },
    { .name = "LabelLDT", .kind = Label, .parent = "GroupBoxLeft",
        .left = 35, .top = 131, .width = 65, .height = 13, .caption = "HTT multiplier" },
    { .name = "Fsb", .kind = SpinEdit, .parent = "GroupBoxLeft",
        .left = 112, .top = 16, .width = 57, .height = 22, .tabOrder = 0,
        .labelledBy = "LabelFsb", .minValue = 100, .maxValue = 500, .value = 200, .maxLength = 3,
        .events = { { { OnChange, "FsbChange" }, { OnExit, "FsbExit" } } } },
    { .name = "Multi", .kind = ComboBox, .parent = "GroupBoxLeft",
        .left = 112, .top = 64, .width = 57, .height = 21, .tabOrder = 2,
        .labelledBy = "LabelMulti", .items = multipliers, .itemIndex = 30,
        .events = { { { OnChange, "MultiChange" } } } },
    { .name = "MaxMem", .kind = ComboBox, .parent = "GroupBoxLeft",
        .left = 112, .top = 96, .width = 57, .height = 21, .tabOrder = 3,
        .labelledBy = "LabelMaxMem", .items = memoryClocks, .itemIndex = 0,
        .events = { { { OnChange, "MaxMemChange" } } } },
    { .name = "LDT", .kind = ComboBox, .parent = "GroupBoxLeft",
        .left = 112, .top = 128, .width = 57, .height = 21, .tabOrder = 4,
        .labelledBy = "LabelLDT", .items = linkMultipliers, .itemIndex = 0,
        .events = { { { OnChange, "MaxMemChange" } } } },
    { .name = "TrackBarFSB", .kind = TrackBar, .parent = "GroupBoxLeft",
        .left = 48, .top = 40, .width = 121, .height = 17, .tabOrder = 1,
        .labelledBy = "LabelFsb", .minValue = 100, .maxValue = 500, .value = 200, .pageSize = 5,
        .frequency = 50, .events = { { { OnChange, "TrackBarFSBChange" } } } },
    { .name = "GroupBoxRight", .kind = GroupBox, .parent = "Calc",
        .left = 212, .top = 0, .width = 237, .height = 161, .caption = "Calculated values",
        .tabOrder = 1, .tabStop = false },
    { .name = "LabelMem", .kind = Label, .parent = "GroupBoxRight",
        .left = 63, .top = 99, .width = 69, .height = 13, .caption = "Memory speed" },
    { .name = "Mem", .kind = Label, .parent = "GroupBoxRight",
        .left = 148, .top = 99, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = "LabelMem" },
    { .name = "Divider", .kind = Label, .parent = "GroupBoxRight",
        .left = 148, .top = 67, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = "LabelDivider" },
    { .name = "LabelDivider", .kind = Label, .parent = "GroupBoxRight",
        .left = 61, .top = 67, .width = 71, .height = 13, .caption = "Memory divider" },
    { .name = "LabelCPU", .kind = Label, .parent = "GroupBoxRight",
        .left = 78, .top = 36, .width = 54, .height = 13, .caption = "CPU speed" },
    { .name = "Cpu", .kind = Label, .parent = "GroupBoxRight",
        .left = 148, .top = 36, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = "LabelCPU" },
    { .name = "LabelHT", .kind = Label, .parent = "GroupBoxRight",
        .left = 7, .top = 131, .width = 125, .height = 13, .caption = "HyperTransport bus speed" },
    { .name = "HT", .kind = Label, .parent = "GroupBoxRight",
        .left = 148, .top = 131, .width = 5, .height = 13, .font = FontKind::Bold,
        .labelledBy = "LabelHT" },
};

} // namespace

const FormDefinition CalcDefinition = {
    .name = "Calc",
    .caption = "Zentrova",
    .left = 458,
    .top = 246,
    .clientWidth = 449,
    .clientHeight = 244,
    .fontFamilies = { "MS Sans Serif", "Liberation Sans" },
    .fontPixelHeight = 11,
    .onCreate = "FormCreate",
    .onShow = "FormShow",
    .controls = controls,
};
// clang-format on
