#pragma once

#include "toolkit/screen.h"
#include "toolkit/tbutton.h"
#include "toolkit/tcombobox.h"
#include "toolkit/tform.h"
#include "toolkit/tgroupbox.h"
#include "toolkit/timage.h"
#include "toolkit/tlabel.h"
#include "toolkit/tspinedit.h"
#include "toolkit/ttrackbar.h"

#include <cstdint>
#include <string_view>

inline constexpr char MakerHost[] = "www.tarnel.example";
inline constexpr char ProcessorMakerHost[] = "www.amd.com";

// The calculator window, built from its definition table (calc_definition.cpp), whose rows bind
// these members. Each control and handler has one name in table, code and tests, to find it by.
class TCalc : public TForm {
    Q_OBJECT

public:
    TCalc();

    TButton *CalcExit = nullptr;
    TImage *ImageAMD = nullptr;
    TImage *ImageTarnel = nullptr;
    TLabel *URLTarnel = nullptr;
    TLabel *URLAMD = nullptr;
    TGroupBox *GroupBoxLeft = nullptr;
    TLabel *LabelFsb = nullptr;
    TSpinEdit *Fsb = nullptr;
    TLabel *LabelMHz1 = nullptr;
    TLabel *LabelMulti = nullptr;
    TComboBox *Multi = nullptr;
    TLabel *LabelMaxMem = nullptr;
    TComboBox *MaxMem = nullptr;
    TLabel *LabelMHz2 = nullptr;
    TGroupBox *GroupBoxRight = nullptr;
    TLabel *LabelMem = nullptr;
    TLabel *Mem = nullptr;
    TLabel *Divider = nullptr;
    TLabel *LabelDivider = nullptr;
    TLabel *LabelCPU = nullptr;
    TLabel *Cpu = nullptr;
    TComboBox *LDT = nullptr;
    TLabel *LabelLDT = nullptr;
    TLabel *LabelHT = nullptr;
    TLabel *HT = nullptr;
    TTrackBar *TrackBarFSB = nullptr;

    void CalcExitClick(TObject *Sender);
    void FsbChange(TObject *Sender);
    // Calculate reads every input afresh, so any list's change needs only a new calculation.
    // LDT's row binds MaxMemChange too: each handler keeps its one name in table, code and tests.
    void MaxMemChange(TObject *) { Calculate(); }
    void MultiChange(TObject *) { Calculate(); }
    void FormCreate(TObject *Sender);
    void FormShow(TObject *) { Calculate(); }
    void URLTarnelMouseEnter(TObject *) { MarkLink(URLTarnel); }
    void URLTarnelMouseLeave(TObject *) { UnmarkLink(URLTarnel); }
    void URLAMDMouseEnter(TObject *) { MarkLink(URLAMD); }
    void URLAMDMouseLeave(TObject *) { UnmarkLink(URLAMD); }
    void URLTarnelClick(TObject *) { OpenHost(MakerHost); }
    void URLAMDClick(TObject *) { OpenHost(ProcessorMakerHost); }
    void TrackBarFSBChange(TObject *Sender);
    void FsbExit(TObject *Sender);

signals:
    // Each run of Calculate, once the four results are written.
    void Calculated();

private:
    void Calculate();
    void AnnounceResults(const QString (&previous)[4]);
    void MarkLink(TLabel *link);
    void UnmarkLink(TLabel *link);
    void OpenHost(const char *host);

    TCursor SavedCursor = crDefault;
};

extern TCalc *Calc;

// The last reference clock accepted from Fsb, in MHz.
extern std::int32_t LastFsb;

inline QString WebAddress(std::string_view host)
{
    return QStringLiteral("http://") + QString::fromUtf8(host.data(), qsizetype(host.size()));
}
