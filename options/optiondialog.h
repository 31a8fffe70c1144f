#ifndef K5206_OPTIONDIALOG_H
#define K5206_OPTIONDIALOG_H

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

// The recording options while the user edits them. The dialog keeps no
// values of its own: the window fills the widgets from the driver before it
// runs the dialog and reads them back after "Ok".
class OptionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionDialog(QWidget *parent = nullptr);

    QSpinBox *spbSamplePoints;
    QSpinBox *spbSampleRate;
    QCheckBox *chkSkipRepeat;
    QCheckBox *chkInfinite;
    QPushButton *btnOk;
    QPushButton *btnCancel;

public slots:
    void slotBtnClicked();
    void on_infinite_toggled(bool checked);
};

#endif
