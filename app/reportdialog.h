#ifndef K5206_REPORTDIALOG_H
#define K5206_REPORTDIALOG_H

#include "reportdetails.h"

#include <QDialog>

namespace Ui {
class ReportDialog;
}

// "Test report": the details of the test that its report shows. Ok stays
// disabled, and a line says why, while a measured value is not a number in
// its range or the notes are too long; a measured value left empty is not
// given.
class ReportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDialog(QWidget *parent = nullptr);
    ~ReportDialog() override;

    void setDetails(const ReportDetails &details);
    ReportDetails details() const;

private:
    void showWinding();
    void check();

    Ui::ReportDialog *ui;
};

#endif
