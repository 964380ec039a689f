#pragma once

#include "toolkit/ttrackbar.h"

#include <QRect>
#include <QStyle>
#include <QStyleOptionSlider>

// Where the track bar's thumb and channel are, as its style draws them.
class TrackBarGeometry {
public:
    explicit TrackBarGeometry(TTrackBar *bar)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.tickPosition = bar->tickPosition();
        option.tickInterval = bar->tickInterval();
        option.subControls = QStyle::SC_All;
        QStyle *style = bar->style();
        groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
        handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
        span = groove.width() - handle.width();
        minimum = bar->minimum();
        maximum = bar->maximum();
    }

    // The position a drag gives when the thumb's left edge is at x.
    int positionAt(int x) const
    {
        return QStyle::sliderValueFromPosition(minimum, maximum, x - groove.x(), span);
    }

    QRect groove;
    QRect handle;
    int span = 0;
    int minimum = 0;
    int maximum = 0;
};
