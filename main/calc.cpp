#include "main/calc.h"

#include "main/form_builder.h"
#include "main/form_definition.h"
#include "model/clock.h"
#include "model/text.h"
#include "toolkit/announce.h"
#include "toolkit/integer_reading.h"
#include "toolkit/shell.h"

#include <cfenv>
#include <iterator>
#include <utility>

TCalc *Calc = nullptr;
std::int32_t LastFsb = 0;

TCalc::TCalc()
{
    Calc = this;
    BuildForm(*this, CalcDefinition);
}

void TCalc::FormCreate(TObject *)
{
    // The clock arithmetic is exact only under upward rounding, kept for the rest of the run.
    std::fesetround(FE_UPWARD);
    LastFsb = 200;
}

void TCalc::Calculate()
{
    const QString previous[]
        = { Cpu->Caption(), Divider->Caption(), Mem->Caption(), HT->Caption() };
    ClockInputs inputs;
    inputs.multiplierIndex = Multi->ItemIndex();
    inputs.referenceClock = Fsb->Value();
    inputs.memoryIndex = MaxMem->ItemIndex();
    inputs.hyperTransportIndex = LDT->ItemIndex();
    const ClockResults results = CalculateClocks(inputs);

    Cpu->SetCaption(QString::fromStdString(FormatClockText(results.cpuClock)));
    Divider->SetCaption(QString::fromStdString(FormatDividerText(results.memoryDivider)));
    Mem->SetCaption(QString::fromStdString(FormatClockText(results.memoryClock)));
    HT->SetCaption(QString::fromStdString(FormatClockText(results.hyperTransportClock)));
    AnnounceResults(previous);
    emit Calculated();
}

// One announcement a recalculation, of the results that changed, each after its caption. The
// first results come with the window and are not announced.
void TCalc::AnnounceResults(const QString (&previous)[4])
{
    const std::pair<TLabel *, TLabel *> rows[]
        = { { LabelCPU, Cpu }, { LabelDivider, Divider }, { LabelMem, Mem }, { LabelHT, HT } };
    QStringList changed;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (previous[i].isEmpty())
            return;
        if (rows[i].second->Caption() != previous[i])
            changed << rows[i].first->Caption() + u' ' + rows[i].second->Caption();
    }
    if (!changed.isEmpty())
        Announce(GroupBoxRight, changed.join(QStringLiteral(", ")));
}

void TCalc::CalcExitClick(TObject *)
{
    Calc->Close();
}

void TCalc::FsbChange(TObject *Sender)
{
    auto *edit = static_cast<TSpinEdit *>(Sender);
    // A text that reads as no number, or one out of range, stays pending and changes nothing.
    const auto reading = ReadInteger(edit->Text());
    if (!reading || *reading < edit->MinValue || *reading > edit->MaxValue)
        return;
    LastFsb = *reading;
    TrackBarFSB->SetPosition(*reading);
    Calculate();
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

// One SavedCursor serves both links: a link's leave always comes before the other's enter.
void TCalc::MarkLink(TLabel *link)
{
    SavedCursor = Screen->Cursor();
    link->SetFontStyle(fsUnderline);
    Screen->SetCursor(crHandPoint);
}

void TCalc::UnmarkLink(TLabel *link)
{
    link->SetFontStyle({});
    Screen->SetCursor(SavedCursor);
}

void TCalc::OpenHost(const char *host)
{
    ShellOpen(WebAddress(host));
}

#include "moc_calc.cpp"
