/*
 * Lays out the recording options above an Ok and Cancel row and turns the two buttons into the
 * dialog's accepted or rejected result. The lower bounds come from OptionLimits, which the
 * settings reader applies as well. The caller reaches the values through the public widgets.
 */
#include "optiondialog.h"

#include "optionlimits.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

OptionDialog::OptionDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Options"));

    spbSamplePoints = new QSpinBox(this);
    // The range must be set before a value is: a spin box starts with 0 to 99 and would cut 500
    // down to 99.
    spbSamplePoints->setRange(OptionLimits::minSamplePoints, std::numeric_limits<int>::max());

    spbSampleRate = new QSpinBox(this);
    spbSampleRate->setRange(OptionLimits::minSampleRate, std::numeric_limits<int>::max());
    // The suffix is for display only; value() still returns the bare number.
    spbSampleRate->setSuffix(QStringLiteral("ms"));

    chkSkipRepeat = new QCheckBox(this);
    chkInfinite = new QCheckBox(tr("Infinite"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Sample points"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(spbSamplePoints, 0, 1);
    grid->addWidget(chkInfinite, 0, 2);
    grid->addWidget(new QLabel(tr("Sample rate"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(spbSampleRate, 1, 1);
    grid->addWidget(new QLabel(tr("Skip repeat reading"), this), 2, 0, Qt::AlignRight);
    grid->addWidget(chkSkipRepeat, 2, 1);

    btnOk = new QPushButton(tr("Ok"), this);
    btnCancel = new QPushButton(tr("Cancel"), this);
    // Return in a spin box confirms, as in any settings dialog.
    btnOk->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // toggled also fires when code changes the box, so filling the dialog with Infinite ticked
    // disables the count too.
    connect(chkInfinite, &QCheckBox::toggled, this, &OptionDialog::on_infinite_toggled);
    connect(btnOk, &QPushButton::clicked, this, &OptionDialog::slotBtnClicked);
    connect(btnCancel, &QPushButton::clicked, this, &OptionDialog::slotBtnClicked);
}

void OptionDialog::slotBtnClicked()
{
    // sender() is null when the slot is called directly rather than by a signal, and the dialog is
    // then rejected.
    if (sender() == btnOk)
        accept();
    else
        reject();
}

void OptionDialog::on_infinite_toggled(bool checked)
{
    // The count keeps its number while disabled and shows it again when Infinite is unticked.
    spbSamplePoints->setEnabled(!checked);
}
