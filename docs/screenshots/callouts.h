#ifndef K5206_CALLOUTS_H
#define K5206_CALLOUTS_H

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>

class QLabel;
class QWidget;

// A numbered marker that points at one part of a screenshot.
struct Callout
{
    int number;
    QRect target;         // in the screenshot's pixels
    bool framed = false;  // also draw a frame round the target (for whole areas)
};

enum class CalloutPlacement {
    Sides, // markers left and right of the picture, beside their targets
    Above, // markers above the picture, over their targets (for wide, low pictures)
};

// The screenshot on a larger canvas with the numbered markers in its margins,
// each joined by a line to the middle of its target's near edge.
QImage drawCallouts(const QPixmap &shot, const QList<Callout> &callouts,
                    CalloutPlacement placement = CalloutPlacement::Sides);

// Where `widget` sits inside `ancestor`.
QRect rectIn(const QWidget *widget, const QWidget *ancestor);

// Where a label's text (not the whole label) sits inside `ancestor`.
QRect labelTextRectIn(const QLabel *label, const QWidget *ancestor);

#endif
