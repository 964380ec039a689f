#include "main/form_builder.h"

#include "main/calc.h"
#include "main/form_definition.h"
#include "toolkit/bitmap.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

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
        if (std::holds_alternative<TCalcMember<TLabel>>(row.member) && !row.caption.empty()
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
    // Neither is. The desktop's sans face is often wider, running captions into their neighbours:
    // it gets the largest size at which every caption still fits its designed width.
    const QString face
        = QFontInfo(windowFont(QStringLiteral("sans-serif"), definition.fontPixelHeight)).family();
    int size = definition.fontPixelHeight;
    while (size > smallestReadablePixelSize && !captionsFit(definition, windowFont(face, size)))
        --size;
    return windowFont(face, size);
}

void configure(TImage *image, const ControlDefinition &row, const QFont &)
{
    QFile file(text(row.picture));
    if (file.open(QIODevice::ReadOnly))
        image->SetPicture(LoadBitmap(file.readAll()));
}

void configure(TLabel *label, const ControlDefinition &row, const QFont &windowFont)
{
    if (row.font != FontKind::Parent) {
        QFont own = windowFont;
        own.setBold(row.font == FontKind::Bold);
        label->setFont(own);
    }
    // Before the caption, whose change is the first that assistive technology hears of.
    if (row.font == FontKind::Link)
        label->SetLinkAddress(WebAddress(row.caption));
    label->SetCaption(text(row.caption));
}

// A button or a group: its caption alone.
void configure(auto *captioned, const ControlDefinition &row, const QFont &)
{
    captioned->SetCaption(text(row.caption));
}

void configure(TComboBox *list, const ControlDefinition &row, const QFont &)
{
    QStringList items;
    for (std::string_view item : row.items)
        items << text(item);
    list->SetItems(items);
}

void configure(TSpinEdit *edit, const ControlDefinition &row, const QFont &)
{
    edit->MinValue = row.minValue;
    edit->MaxValue = row.maxValue;
    edit->setMaxLength(row.maxLength);
    edit->SetValue(row.value);
}

void configure(TTrackBar *bar, const ControlDefinition &row, const QFont &)
{
    bar->setMinimum(row.minValue);
    bar->setMaximum(row.maxValue);
    bar->setPageStep(row.pageSize);
    bar->setTickInterval(row.frequency);
    bar->SetPosition(row.value);
}

TNotifyEvent bind(TCalc &form, TCalcHandler handler)
{
    return [&form, handler](TObject *sender) { (form.*handler)(sender); };
}

QWidget *create(TCalc &form, const ControlDefinition &row, const QFont &windowFont)
{
    QWidget *parent = row.parent ? static_cast<QWidget *>(form.*row.parent) : &form;
    if (!parent)
        throw std::logic_error("the table names " + std::string(row.name) + " before its parent");
    return std::visit(
        [&](auto member) -> QWidget * {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(form.*member)>>;
            auto *control = new Control(parent);
            form.*member = control;
            configure(control, row, windowFont);
            for (const EventBinding &binding : row.events) {
                if (!binding.handler)
                    continue;
                // The table's static_assert has made sure the event is one of this control's.
                std::visit(
                    [&](auto event) {
                        if constexpr (requires { control->*event; })
                            control->*event = bind(form, binding.handler);
                    },
                    binding.event);
            }
            return control;
        },
        row.member);
}

} // namespace
void BuildForm(TCalc &form, const FormDefinition &definition)
{
    // Step 1: the window's own properties.
    form.setObjectName(text(definition.name));
    form.SetCaption(text(definition.caption));
    const QFont windowFont = designedFont(definition);
    // Also the application's: an edit lays out its empty text in that font while it is being
    // built, before it takes its parent's, and a face loaded only for that costs start-up time.
    QApplication::setFont(windowFont);
    form.setFont(windowFont);
    form.SetDesignedBounds(
        definition.left, definition.top, definition.clientWidth, definition.clientHeight);

    // Step 2: the controls, in table order, each inside its parent.
    std::vector<std::pair<QWidget *, const ControlDefinition *>> built;
    built.reserve(definition.controls.size());
    for (const ControlDefinition &row : definition.controls) {
        QWidget *control = create(form, row, windowFont);
        control->setObjectName(text(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        // The window's colour is a colour of the desktop's scheme: taken by its role rather than
        // copied, it follows a change of scheme while the window is open.
        if (row.ownColor)
            control->setBackgroundRole(QPalette::Window);
        built.emplace_back(control, &row);
    }

    // Step 3: finish the controls once all exist.
    for (const auto &[control, row] : built) {
        if (auto *list = qobject_cast<TComboBox *>(control))
            list->SetItemIndex(row->itemIndex);
        if (auto *label = qobject_cast<TLabel *>(control))
            label->AdjustBounds();
        if (row->labelledBy) {
            TLabel *caption = form.*row->labelledBy;
            if (qobject_cast<TLabel *>(control)) {
                // A result keeps its text as its name; the caption says what it is.
                control->setAccessibleDescription(caption->Caption());
            } else {
                control->setAccessibleName(caption->Caption());
            }
            // The label relation ties it to its caption; Linux screen readers name lists by it.
            if (!caption->buddy())
                caption->setBuddy(control);
        }
    }

    // The tab cycle: controls ordered by their tab order within their parent, parents first.
    std::vector<QWidget *> cycle;
    const auto collect = [&](const auto &self, QWidget *parent) -> void {
        std::vector<std::pair<QWidget *, const ControlDefinition *>> children;
        for (const auto &entry : built)
            if (entry.first->parentWidget() == parent && entry.second->tabOrder >= 0)
                children.push_back(entry);
        std::sort(children.begin(), children.end(),
            [](const auto &a, const auto &b) { return a.second->tabOrder < b.second->tabOrder; });
        for (const auto &[control, row] : children) {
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

    if (definition.onCreate)
        form.OnCreate = bind(form, definition.onCreate);
    if (definition.onShow)
        form.OnShow = bind(form, definition.onShow);
}
