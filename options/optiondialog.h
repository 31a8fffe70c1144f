#ifndef K5206_OPTIONDIALOG_H
#define K5206_OPTIONDIALOG_H

#include <QDialog>

// Placeholder until the options dialog lands.
class OptionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionDialog(QWidget *parent = nullptr) : QDialog(parent) {}
};

#endif
