// The headers nearly every test program includes, precompiled once per build
// and shared by all of them (k5206_use_test_pch). Only Qt Core, Gui, Widgets
// and Test: every test links those through k5206_testsupport.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

#include <memory>
#include <vector>
