#include "main/form_builder.h"

#include "main/calc.h"
#include "main/form_definition.h"
#include "toolkit/bitmap.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

template <class Control> using Member = Control *TCalc::*;
using ControlMember = std::variant<Member<TImage>, Member<TLabel>, Member<TButton>,
    Member<TGroupBox>, Member<TComboBox>, Member<TSpinEdit>, Member<TTrackBar>>;
using Handler = void (TCalc::*)(TObject *);

// The published names of the window class, as its definition refers to them.
struct NamedMember {
    std::string_view name;
    ControlMember member;
};
const NamedMember controlMembers[] = {
    { "CalcExit", &TCalc::CalcExit },
    { "ImageAMD", &TCalc::ImageAMD },
    { "ImageTarnel", &TCalc::ImageTarnel },
    { "URLTarnel", &TCalc::URLTarnel },
    { "URLAMD", &TCalc::URLAMD },
    { "GroupBoxLeft", &TCalc::GroupBoxLeft },
    { "LabelFsb", &TCalc::LabelFsb },
    { "Fsb", &TCalc::Fsb },
    { "LabelMHz1", &TCalc::LabelMHz1 },
    { "LabelMulti", &TCalc::LabelMulti },
    { "Multi", &TCalc::Multi },
    { "LabelMaxMem", &TCalc::LabelMaxMem },
    { "MaxMem", &TCalc::MaxMem },
    { "LabelMHz2", &TCalc::LabelMHz2 },
    { "GroupBoxRight", &TCalc::GroupBoxRight },
    { "LabelMem", &TCalc::LabelMem },
    { "Mem", &TCalc::Mem },
    { "Divider", &TCalc::Divider },
    { "LabelDivider", &TCalc::LabelDivider },
    { "LabelCPU", &TCalc::LabelCPU },
    { "Cpu", &TCalc::Cpu },
    { "LDT", &TCalc::LDT },
    { "LabelLDT", &TCalc::LabelLDT },
    { "LabelHT", &TCalc::LabelHT },
    { "HT", &TCalc::HT },
    { "TrackBarFSB", &TCalc::TrackBarFSB },
};

struct NamedHandler {
    std::string_view name;
    Handler handler;
};
const NamedHandler handlers[] = {
    { "CalcExitClick", &TCalc::CalcExitClick },
    { "FsbChange", &TCalc::FsbChange },
    { "MaxMemChange", &TCalc::MaxMemChange },
    { "MultiChange", &TCalc::MultiChange },
    { "FormCreate", &TCalc::FormCreate },
    { "FormShow", &TCalc::FormShow },
    { "URLTarnelMouseEnter", &TCalc::URLTarnelMouseEnter },
    { "URLTarnelMouseLeave", &TCalc::URLTarnelMouseLeave },
    { "URLAMDMouseEnter", &TCalc::URLAMDMouseEnter },
    { "URLAMDMouseLeave", &TCalc::URLAMDMouseLeave },
    { "URLTarnelClick", &TCalc::URLTarnelClick },
    { "URLAMDClick", &TCalc::URLAMDClick },
    { "TrackBarFSBChange", &TCalc::TrackBarFSBChange },
    { "FsbExit", &TCalc::FsbExit },
};

// A definition that names something the class does not have is a programming error, found by
// the first start.
[[noreturn]] void undefined(std::string_view what, std::string_view name)
{
    throw std::logic_error(std::string(what) + " " + std::string(name) + " is not defined");
}

TNotifyEvent bind(TCalc &form, std::string_view name)
{
    const auto found = std::find_if(std::begin(handlers), std::end(handlers),
        [name](const NamedHandler &h) { return h.name == name; });
    if (found == std::end(handlers))
        undefined("handler", name);
    const Handler handler = found->handler;
    return [&form, handler](TObject *sender) { (form.*handler)(sender); };
}

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFont windowFont(const QString &face, int pixelSize)
{
    QFont font;
    font.setFamily(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

bool captionsFit(const FormDefinition &definition, const QFont &font)
{
    const QFontMetrics metrics(font);
    for (const ControlDefinition &row : definition.controls)
        if (row.kind == ControlKind::Label && !row.caption.empty()
            && metrics.horizontalAdvance(text(row.caption)) > row.width)
            return false;
    return true;
}

// Below this, characters of a sans face at 96 pixels per inch are no longer readable.
constexpr int smallestReadablePixelSize = 8;

QFont designedFont(const FormDefinition &definition)
{
    // The first face that is installed. Naming one that is missing makes the font system look
    // for aliases of it, which costs start-up time.
    const QStringList installed = QFontDatabase::families();
    for (std::string_view family : definition.fontFamilies) {
        const QString face = text(family);
        if (installed.contains(face, Qt::CaseInsensitive))
            return windowFont(face, definition.fontPixelHeight);
    }
    // Neither is there. The desktop's sans face is often wider, and its captions would run into
    // the inputs and results beside them: it gets the largest size at which every caption
    // still fits the width it was designed with.
    const QString face
        = QFontInfo(windowFont(QStringLiteral("sans-serif"), definition.fontPixelHeight)).family();
    int size = definition.fontPixelHeight;
    while (size > smallestReadablePixelSize && !captionsFit(definition, windowFont(face, size)))
        --size;
    return windowFont(face, size);
}

template <class Control> Control *place(TCalc &form, const ControlMember &member, QWidget *parent)
{
    const auto *slot = std::get_if<Member<Control>>(&member);
    if (!slot)
        throw std::logic_error("a control's kind differs from its member's");
    auto *control = new Control(parent);
    form.*(*slot) = control;
    return control;
}

QWidget *create(TCalc &form, const ControlDefinition &row, const ControlMember &member,
    QWidget *parent, const QFont &windowFont)
{
    switch (row.kind) {
    case ControlKind::Image: {
        auto *image = place<TImage>(form, member, parent);
        QFile file(text(row.picture));
        if (file.open(QIODevice::ReadOnly))
            image->SetPicture(LoadBitmap(file.readAll()));
        return image;
    }
    case ControlKind::Label: {
        auto *label = place<TLabel>(form, member, parent);
        if (row.font != FontKind::Parent) {
            QFont own = windowFont;
            own.setBold(row.font == FontKind::Bold);
            label->setFont(own);
        }
        if (row.font == FontKind::Link) {
            QPalette blue = label->palette();
            blue.setColor(QPalette::WindowText, Qt::blue);
            label->setPalette(blue);
        }
        label->setText(text(row.caption));
        return label;
    }
    case ControlKind::Button: {
        auto *button = place<TButton>(form, member, parent);
        button->setText(text(row.caption));
        return button;
    }
    case ControlKind::GroupBox: {
        auto *box = place<TGroupBox>(form, member, parent);
        box->setTitle(text(row.caption));
        return box;
    }
    case ControlKind::ComboBox: {
        auto *list = place<TComboBox>(form, member, parent);
        QStringList items;
        for (std::string_view item : row.items)
            items << text(item);
        list->addItems(items);
        return list;
    }
    case ControlKind::SpinEdit: {
        auto *edit = place<TSpinEdit>(form, member, parent);
        edit->MinValue = row.minValue;
        edit->MaxValue = row.maxValue;
        edit->setMaxLength(row.maxLength);
        edit->SetValue(row.value);
        return edit;
    }
    case ControlKind::TrackBar: {
        auto *bar = place<TTrackBar>(form, member, parent);
        bar->setRange(row.minValue, row.maxValue);
        bar->setPageStep(row.pageSize);
        bar->setTickInterval(row.frequency);
        bar->SetPosition(row.value);
        return bar;
    }
    }
    return nullptr;
}

void connectEvents(TCalc &form, QWidget *control, const ControlDefinition &row)
{
    for (const EventBinding &binding : row.events) {
        if (binding.handler.empty())
            continue;
        TNotifyEvent handler = bind(form, binding.handler);
        TNotifyEvent *slot = nullptr;
        if (auto *label = dynamic_cast<TLabel *>(control)) {
            if (binding.event == EventKind::OnClick)
                slot = &label->OnClick;
            else if (binding.event == EventKind::OnMouseEnter)
                slot = &label->OnMouseEnter;
            else if (binding.event == EventKind::OnMouseLeave)
                slot = &label->OnMouseLeave;
        } else if (auto *button = dynamic_cast<TButton *>(control)) {
            if (binding.event == EventKind::OnClick)
                slot = &button->OnClick;
        } else if (auto *edit = dynamic_cast<TSpinEdit *>(control)) {
            if (binding.event == EventKind::OnChange)
                slot = &edit->OnChange;
            else if (binding.event == EventKind::OnExit)
                slot = &edit->OnExit;
        } else if (auto *list = dynamic_cast<TComboBox *>(control)) {
            if (binding.event == EventKind::OnChange)
                slot = &list->OnChange;
        } else if (auto *bar = dynamic_cast<TTrackBar *>(control)) {
            if (binding.event == EventKind::OnChange)
                slot = &bar->OnChange;
        }
        if (!slot)
            undefined("event of", row.name);
        *slot = std::move(handler);
    }
}

} // namespace

void BuildForm(TCalc &form, const FormDefinition &definition)
{
    // Step 1: the window's own properties.
    form.setObjectName(text(definition.name));
    form.setWindowTitle(text(definition.caption));
    const QFont windowFont = designedFont(definition);
    // Also the application's: an edit lays out its empty text in that font while it is being
    // built, before it takes its parent's, and a face loaded only for that costs start-up time.
    QApplication::setFont(windowFont);
    form.setFont(windowFont);
    form.SetDesignedBounds(
        definition.left, definition.top, definition.clientWidth, definition.clientHeight);

    // Step 2: the controls, in table order, each inside its parent.
    QHash<QString, QWidget *> byName;
    byName.insert(text(definition.name), &form);
    std::vector<std::pair<QWidget *, const ControlDefinition *>> built;
    built.reserve(definition.controls.size());
    for (const ControlDefinition &row : definition.controls) {
        const auto member = std::find_if(std::begin(controlMembers), std::end(controlMembers),
            [&row](const NamedMember &m) { return m.name == row.name; });
        if (member == std::end(controlMembers))
            undefined("control", row.name);
        QWidget *parent = byName.value(text(row.parent));
        if (!parent)
            undefined("parent", row.parent);

        QWidget *control = create(form, row, member->member, parent, windowFont);
        control->setObjectName(text(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        if (row.ownColor) {
            QPalette own = control->palette();
            own.setColor(QPalette::Window, form.palette().color(QPalette::Window));
            control->setPalette(own);
        }
        connectEvents(form, control, row);
        byName.insert(control->objectName(), control);
        built.emplace_back(control, &row);
    }

    // Step 3: finish the controls once all exist.
    for (const auto &[control, row] : built) {
        if (auto *list = dynamic_cast<TComboBox *>(control))
            list->SetItemIndex(row->itemIndex);
        if (auto *label = dynamic_cast<TLabel *>(control))
            label->AdjustBounds();
        if (!row->labelledBy.empty()) {
            auto *caption = dynamic_cast<TLabel *>(byName.value(text(row->labelledBy)));
            if (!caption)
                undefined("caption", row->labelledBy);
            if (dynamic_cast<TLabel *>(control)) {
                // A result keeps its text as its name; the caption says what it is.
                control->setAccessibleDescription(caption->text());
            } else {
                control->setAccessibleName(caption->text());
                // Linux screen readers name lists by their label relation.
                if (!caption->buddy())
                    caption->setBuddy(control);
            }
        }
    }

    // The tab cycle: controls ordered by their tab order within their parent, parents first.
    std::vector<QWidget *> cycle;
    const auto collect = [&](const auto &self, QWidget *parent) -> void {
        std::vector<std::pair<int, const ControlDefinition *>> children;
        for (const auto &[control, row] : built)
            if (control->parentWidget() == parent && row->tabOrder >= 0)
                children.emplace_back(row->tabOrder, row);
        std::sort(children.begin(), children.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[order, row] : children) {
            QWidget *control = byName.value(text(row->name));
            if (row->tabStop)
                cycle.push_back(control);
            self(self, control);
        }
    };
    collect(collect, &form);
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i)
        QWidget::setTabOrder(cycle[i], cycle[i + 1]);
    for (const auto &[control, row] : built)
        if (row->tabOrder < 0 || !row->tabStop)
            control->setFocusPolicy(Qt::NoFocus);
    // The first control of the cycle takes the focus when the window is first activated.
    if (!cycle.empty())
        cycle.front()->setFocus(Qt::OtherFocusReason);

    form.OnCreate = bind(form, definition.onCreate);
    form.OnShow = bind(form, definition.onShow);
}
