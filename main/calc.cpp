#include "main/calc.h"

#include "main/form_builder.h"
#include "main/form_definition.h"
#include "model/clock.h"
#include "model/text.h"
#include "toolkit/integer_reading.h"

#include <cfenv>

TCalc *Calc = nullptr;
std::int32_t LastFsb = 0;

namespace {

QString labelText(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

TCalc::TCalc()
{
    Calc = this;
    BuildForm(*this, CalcDefinition);
}

void TCalc::FormCreate(TObject *)
{
    // The clock arithmetic is exact only under upward rounding; it stays in force for the
    // rest of the run.
    std::fesetround(FE_UPWARD);
    LastFsb = 200;
}

void TCalc::FormShow(TObject *)
{
    Calculate();
}

void TCalc::Calculate()
{
    ++calculationCount_;
    ClockInputs inputs;
    inputs.multiplierIndex = Multi->ItemIndex();
    inputs.referenceClock = Fsb->Value();
    inputs.memoryIndex = MaxMem->ItemIndex();
    inputs.hyperTransportIndex = LDT->ItemIndex();
    const ClockResults results = CalculateClocks(inputs);

    Cpu->SetCaption(labelText(FormatClockText(results.cpuClock)));
    Divider->SetCaption(labelText(FormatDividerText(results.memoryDivider)));
    Mem->SetCaption(labelText(FormatClockText(results.memoryClock)));
    HT->SetCaption(labelText(FormatClockText(results.hyperTransportClock)));
}

void TCalc::CalcExitClick(TObject *)
{
    Calc->Close();
}

void TCalc::FsbChange(TObject *Sender)
{
    auto *edit = static_cast<TSpinEdit *>(Sender);
    // Whatever fails here leaves the text pending and reports nothing.
    try {
        const auto reading = ReadInteger(edit->Text());
        if (!reading || *reading < edit->MinValue || *reading > edit->MaxValue)
            return;
        LastFsb = edit->Value();
        TrackBarFSB->SetPosition(edit->Value());
        Calculate();
    } catch (...) {
    }
}

void TCalc::FsbExit(TObject *Sender)
{
    auto *edit = static_cast<TSpinEdit *>(Sender);
    if (!ReadInteger(edit->Text()))
        edit->SetValue(LastFsb);
}

void TCalc::TrackBarFSBChange(TObject *Sender)
{
    Fsb->SetValue(static_cast<TTrackBar *>(Sender)->Position());
}

void TCalc::MultiChange(TObject *)
{
    Calculate();
}

void TCalc::MaxMemChange(TObject *)
{
    Calculate();
}

void TCalc::URLTarnelMouseEnter(TObject *)
{
    SavedCursor = Screen->Cursor();
    URLTarnel->SetFontStyle(fsUnderline);
    Screen->SetCursor(crHandPoint);
}

void TCalc::URLTarnelMouseLeave(TObject *)
{
    URLTarnel->SetFontStyle({});
    Screen->SetCursor(SavedCursor);
}

void TCalc::URLTarnelClick(TObject *)
{
    ShellOpen(QStringLiteral("http://") + QLatin1String(MakerHost));
}

void TCalc::URLAMDMouseEnter(TObject *)
{
    SavedCursor = Screen->Cursor();
    URLAMD->SetFontStyle(fsUnderline);
    Screen->SetCursor(crHandPoint);
}

void TCalc::URLAMDMouseLeave(TObject *)
{
    URLAMD->SetFontStyle({});
    Screen->SetCursor(SavedCursor);
}

void TCalc::URLAMDClick(TObject *)
{
    ShellOpen(QStringLiteral("http://") + QLatin1String(ProcessorMakerHost));
}
