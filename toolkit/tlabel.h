#pragma once

#include "toolkit/tobject.h"

#include <QLabel>
#include <chrono>
#include <optional>

// Font styles of the classic toolkit, combined as a set; writing a style replaces the whole set.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A one-line, opaque caption that sizes itself to its text, keeping its left and top edges.
// It never takes the focus. A click is a left press and release both on the label; the
// second press of a double click is no click. OnMouseEnter and OnMouseLeave alternate,
// starting with OnMouseEnter; they follow the pointer also while a button is held, and a label
// hidden with the pointer on it gets its OnMouseLeave.
//
// A link label shows its caption in the palette's link colour, made readable on the label's
// background where the colour scheme's is not, and tells assistive technology that it is a link
// to its address, with one press action that runs OnClick as a click does. A click and a press
// action close together are one activation: a screen reader that clicks a link on the user's
// behalf may judge its click failed and press the link as well.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);

    TFontStyles FontStyle() const;
    void SetFontStyle(TFontStyles style);

    // Set before anything asks for the label's accessible interface (its first caption does).
    QString LinkAddress() const { return linkAddress_; }
    void SetLinkAddress(const QString &address);

    // How soon after a click a press action, or after a press action a click, is still the same
    // activation. A screen reader waits about a second before judging its click.
    static constexpr std::chrono::milliseconds SameActivationWithin { 3000 };

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // Sizes the label to its caption in its font; an empty caption measures as a blank.
    void AdjustBounds();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class TLabelAccessible;

    enum class Activation { Click, PressAction };
    void activate(Activation how);

    void pointerOn(bool on);

    bool pressed_ = false;
    bool pointerOn_ = false; // between the enter event raised and its leave event
    QString linkAddress_;
    struct LastActivation {
        Activation how;
        std::chrono::steady_clock::time_point when;
    };
    std::optional<LastActivation> lastActivation_;
};
