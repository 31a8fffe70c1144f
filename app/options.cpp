/*
 * Lets the user edit the driver's sampling settings in a modal dialog: they are copied into the
 * widgets, and copied back only on OK, so Cancel leaves the driver untouched. Without a driver,
 * nothing is shown.
 */
#include "widget.h"

#include "imydmm.h"
#include "optiondialog.h"

#include <QCheckBox>
#include <QSpinBox>

void Widget::runOptionsDialog()
{
    if (!myDmm)
        return;

    auto *dialog = new OptionDialog(this);
    dialog->spbSamplePoints->setValue(myDmm->samplePoints());
    dialog->chkInfinite->setChecked(myDmm->infinite());
    dialog->spbSampleRate->setValue(myDmm->sampleRate());
    dialog->chkSkipRepeat->setChecked(myDmm->skipRepeat());
    // The number of points has no meaning while recording is infinite.
    dialog->spbSamplePoints->setEnabled(!myDmm->infinite());

    if (dialog->exec() == QDialog::Accepted) {
        myDmm->setSampleRate(dialog->spbSampleRate->value());
        myDmm->setInfinite(dialog->chkInfinite->isChecked());
        myDmm->setSkipRepeat(dialog->chkSkipRepeat->isChecked());
        myDmm->setSamplePoints(dialog->spbSamplePoints->value());
    }
    delete dialog;
}
