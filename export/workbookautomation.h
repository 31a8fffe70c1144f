#ifndef K5206_WORKBOOKAUTOMATION_H
#define K5206_WORKBOOKAUTOMATION_H

#include "automation.h"

// The server name that the in-process workbook answers to.
extern const char kSpreadsheetServer[];

// An in-process stand-in for the spreadsheet application's automation server:
// bound to "Excel.Application" it answers the members that a program filling
// and saving a workbook uses (application, workbook collection, workbook,
// sheet collection, worksheet, range) and "SaveAs" writes a real .xlsx file.
// The application's "SheetsInNewWorkbook" (1 to 255) is the number of
// worksheets, "Sheet1" onward, that "Add" gives a new workbook.
// Member names are matched without regard to case, and a member text may
// carry its argument list ("Item(int)"). Unknown members fail the way the
// real server's do: an invalid result, a null sub-object or false.
std::unique_ptr<AutomationObject> createWorkbookAutomationObject();

#endif
