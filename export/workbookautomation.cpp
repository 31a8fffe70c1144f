/*
 * Plays the spreadsheet application inside the process: calls by member name act on worksheets
 * held in memory, and SaveAs writes them out through writeXlsxFile(). A caller binds the
 * application object with setControl() and walks down from it through workbooks and sheets to a
 * range, each step adding an object owned by the one before. The objects share one
 * ApplicationState and, from the workbook down, a WorkbookState, whose flags they check before
 * they act. Closing a workbook or quitting therefore silences objects that callers still hold.
 */
#include "workbookautomation.h"

#include "cellrange.h"
#include "worksheetdata.h"
#include "xlsxfile.h"

#include <QDir>

#include <algorithm>

#include <vector>

const char kSpreadsheetServer[] = "Excel.Application";

namespace {

// File format codes of "SaveAs" that mean the normal workbook format.
constexpr int kFormatWorkbookNormal = -4143;
// saveAs() accepts both codes and writes the same way for either.
constexpr int kFormatOpenXmlWorkbook = 51;
// The range of the application's setting of sheets in a new workbook.
constexpr int kMaxNewWorkbookSheets = 255;

// One workbook, shared by the application's list and the objects made for it. It can outlive its
// place in the list: `open` then tells those objects to stop answering, while the sheets stay in
// memory until the last holder is gone.
struct WorkbookState
{
    // Held by pointer so that a sheet keeps its address; worksheet and range objects point
    // straight at it.
    std::vector<std::unique_ptr<WorksheetData>> sheets;
    bool open = true;
};

// What the objects of one application share. Only setControl() sets `bound` and only Quit clears
// it; the other settings keep their values through both.
struct ApplicationState
{
    bool bound = false;
    // This flag and the two after it are stored and read back; no other step here depends on them.
    bool visible = false;
    bool displayAlerts = true;
    bool screenUpdating = true;
    // The number of worksheets that a new workbook comes with.
    int sheetsInNewWorkbook = 1;
    // Open workbooks in the order they were added; the last one is active.
    std::vector<std::shared_ptr<WorkbookState>> workbooks;

    std::shared_ptr<WorkbookState> addWorkbook()
    {
        // Names count from 1: with sheetsInNewWorkbook at 3 the workbook holds Sheet1, Sheet2 and
        // Sheet3. The setting is never below 1, so a workbook has at least one sheet, which
        // ActiveSheet relies on.
        auto book = std::make_shared<WorkbookState>();
        for (int i = 1; i <= sheetsInNewWorkbook; ++i)
            book->sheets.push_back(std::make_unique<WorksheetData>(QStringLiteral("Sheet%1").arg(i)));
        workbooks.push_back(book);
        return book;
    }

    void closeWorkbook(const std::shared_ptr<WorkbookState> &book)
    {
        // Has to come before the erase: Quit passes a reference to the list's own last entry,
        // which no longer exists once erase() returns.
        book->open = false;
        workbooks.erase(std::remove(workbooks.begin(), workbooks.end(), book), workbooks.end());
    }
};

// "Item(int)" and "Item" both name the member Item.
QString memberName(const QString &text)
{
    const int paren = text.indexOf(QLatin1Char('('));
    return (paren < 0 ? text : text.left(paren)).trimmed();
}

// Member names ignore case, so "ActiveWorkBook" finds ActiveWorkbook.
bool is(const QString &name, const char *member)
{
    return name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0;
}

// False when the argument is missing or does not convert. `value` is not to be used then, as a
// failed conversion writes 0 to it. A text such as "2" does convert.
bool intArgument(const QVariantList &args, int index, int *value)
{
    if (index >= args.size())
        return false;
    bool ok = false;
    *value = args.at(index).toInt(&ok);
    return ok;
}

// The common half of the objects here: it reduces the member text to its name, checks alive() and
// passes the request to setProp(), getProp(), call() or subObject(). A derived class overrides
// those it has members for; the defaults refuse with false, an invalid value or null.
class InProcessObject : public AutomationObject
{
public:
    // Only the application object can be bound to a server.
    bool setControl(const QString &) override { return false; }

    QVariant dynamicCall(const QString &member, const QVariantList &args) override
    {
        if (!alive())
            return QVariant();
        const QString name = memberName(member);
        // A call with one argument sets the property of that name, also when
        // named by its setter ("SetVisible").
        if (args.size() == 1) {
            if (setProp(name, args.first()))
                return QVariant();
            // "SetNumberFormat" is tried whole first, then as "NumberFormat". A call that sets
            // nothing, such as Close with one argument, goes on to call() below.
            if (name.startsWith(QLatin1String("set"), Qt::CaseInsensitive) && setProp(name.mid(3), args.first()))
                return QVariant();
        }
        if (args.isEmpty()) {
            const QVariant value = getProp(name);
            // The validity decides and not the value, so a property that is false or 0 is still an
            // answer. Methods such as Quit and Add have no property value and fall through to
            // call().
            if (value.isValid())
                return value;
        }
        return call(name, args);
    }

    AutomationObject *querySubObject(const QString &member, const QVariantList &args) override
    {
        if (!alive())
            return nullptr;
        std::unique_ptr<AutomationObject> child = subObject(memberName(member), args);
        if (!child)
            return nullptr;
        // The pointer handed out survives growth of the vector, since only the unique_ptrs move.
        // Entries are not removed, so every successful query adds an object that lives as long as
        // this one.
        children_.push_back(std::move(child));
        return children_.back().get();
    }

    bool setProperty(const QString &name, const QVariant &value) override
    {
        return alive() && setProp(memberName(name), value);
    }

protected:
    explicit InProcessObject(std::shared_ptr<ApplicationState> app)
        : app_(std::move(app))
    {
    }

    // Objects tied to a workbook also ask whether it is open. Both flags matter: binding again
    // after Quit sets `bound`, but the old workbooks stay closed.
    virtual bool alive() const { return app_->bound; }
    virtual bool setProp(const QString &, const QVariant &) { return false; }
    virtual QVariant getProp(const QString &) { return QVariant(); }
    virtual QVariant call(const QString &, const QVariantList &) { return QVariant(); }
    virtual std::unique_ptr<AutomationObject> subObject(const QString &, const QVariantList &) { return nullptr; }

    std::shared_ptr<ApplicationState> app_;

private:
    std::vector<std::unique_ptr<AutomationObject>> children_;
};

// A rectangle of one sheet. The sheet is a plain pointer; it stays valid because book_ keeps the
// workbook's state, and with it the sheet, in memory even after a close.
class RangeObject : public InProcessObject
{
public:
    RangeObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book, WorksheetData *sheet,
                const CellRange &range)
        : InProcessObject(std::move(app))
        , book_(std::move(book))
        , sheet_(sheet)
        , range_(range)
    {
    }

protected:
    bool alive() const override { return app_->bound && book_->open; }

    bool setProp(const QString &name, const QVariant &value) override
    {
        if (is(name, "Value") || is(name, "Value2"))
            return sheet_->setValue(range_, value);
        if (is(name, "NumberFormat")) {
            if (!value.canConvert<QString>())
                return false;
            sheet_->setNumberFormat(range_, value.toString());
            return true;
        }
        return false;
    }

    QVariant getProp(const QString &name) override
    {
        if (is(name, "Value") || is(name, "Value2")) {
            // A single cell gives its bare value, a larger range a list of rows that are lists
            // themselves: A2:B3 gives two lists of two values.
            if (range_.rowCount() == 1 && range_.columnCount() == 1)
                return sheet_->value(range_.firstRow, range_.firstColumn);
            QVariantList rows;
            for (int r = range_.firstRow; r <= range_.lastRow; ++r) {
                QVariantList cells;
                for (int c = range_.firstColumn; c <= range_.lastColumn; ++c)
                    cells.append(sheet_->value(r, c));
                // Wrapped in a QVariant so that the row is added as one element; a bare list would
                // be joined on cell by cell.
                rows.append(QVariant(cells));
            }
            return rows;
        }
        // For a larger range this is the format of its top left cell.
        if (is(name, "NumberFormat"))
            return sheet_->numberFormat(range_.firstRow, range_.firstColumn);
        if (is(name, "Row"))
            return range_.firstRow;
        if (is(name, "Column"))
            return range_.firstColumn;
        return QVariant();
    }

private:
    std::shared_ptr<WorkbookState> book_;
    WorksheetData *sheet_;
    CellRange range_;
};

class WorksheetObject : public InProcessObject
{
public:
    WorksheetObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book, WorksheetData *sheet)
        : InProcessObject(std::move(app))
        , book_(std::move(book))
        , sheet_(sheet)
    {
    }

protected:
    bool alive() const override { return app_->bound && book_->open; }

    QVariant getProp(const QString &name) override
    {
        if (is(name, "Name"))
            return sheet_->name();
        return QVariant();
    }

    std::unique_ptr<AutomationObject> subObject(const QString &name, const QVariantList &args) override
    {
        CellRange range;
        if (is(name, "Cells")) {
            int row = 0, column = 0;
            if (args.size() != 2 || !intArgument(args, 0, &row) || !intArgument(args, 1, &column))
                return nullptr;
            // parseCellRange() refuses cells outside the sheet by itself; the numbers given to
            // Cells need the same limits here.
            if (row < 1 || row > kMaxSheetRows || column < 1 || column > kMaxSheetColumns)
                return nullptr;
            range = CellRange { row, column, row, column };
        } else if (is(name, "Range")) {
            if (args.isEmpty() || args.size() > 2)
                return nullptr;
            if (!parseCellRange(args.first().toString(), &range))
                return nullptr;
            CellRange second;
            if (args.size() == 2) {
                // Two corners span the rectangle between them.
                if (!parseCellRange(args.at(1).toString(), &second))
                    return nullptr;
                // Either argument may be a range itself: "C5:D6" with "A2" gives rows 2 to 6 and
                // columns 1 to 4, that is A2:D6.
                range = CellRange { qMin(range.firstRow, second.firstRow), qMin(range.firstColumn, second.firstColumn),
                                    qMax(range.lastRow, second.lastRow), qMax(range.lastColumn, second.lastColumn) };
            }
        } else {
            return nullptr;
        }
        return std::make_unique<RangeObject>(app_, book_, sheet_, range);
    }

private:
    std::shared_ptr<WorkbookState> book_;
    WorksheetData *sheet_;
};

class SheetsObject : public InProcessObject
{
public:
    SheetsObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book)
        : InProcessObject(std::move(app))
        , book_(std::move(book))
    {
    }

protected:
    bool alive() const override { return app_->bound && book_->open; }

    QVariant getProp(const QString &name) override
    {
        if (is(name, "Count"))
            return int(book_->sheets.size());
        return QVariant();
    }

    std::unique_ptr<AutomationObject> subObject(const QString &name, const QVariantList &args) override
    {
        if (!is(name, "Item") || args.size() != 1)
            return nullptr;
        WorksheetData *sheet = nullptr;
        int index = 0;
        // The type is tested first because intArgument() would also convert a text: "2" is looked
        // up as a sheet's name, while the number 2 means the second sheet, counted from 1.
        if (args.first().userType() == QMetaType::QString) {
            for (const auto &s : book_->sheets) {
                if (s->name().compare(args.first().toString(), Qt::CaseInsensitive) == 0)
                    sheet = s.get();
            }
        } else if (intArgument(args, 0, &index) && index >= 1 && size_t(index) <= book_->sheets.size()) {
            sheet = book_->sheets[size_t(index - 1)].get();
        }
        if (!sheet)
            return nullptr;
        return std::make_unique<WorksheetObject>(app_, book_, sheet);
    }

private:
    std::shared_ptr<WorkbookState> book_;
};

class WorkbookObject : public InProcessObject
{
public:
    WorkbookObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book)
        : InProcessObject(std::move(app))
        , book_(std::move(book))
    {
    }

protected:
    bool alive() const override { return app_->bound && book_->open; }

    QVariant call(const QString &name, const QVariantList &args) override
    {
        // The outcome of the save comes back as a bool, so a caller can tell a failed save from a
        // finished one.
        if (is(name, "SaveAs"))
            return saveAs(args);
        if (is(name, "Close")) {
            // Nothing is saved on close; the caller saved with SaveAs.
            app_->closeWorkbook(book_);
            return QVariant();
        }
        return QVariant();
    }

    std::unique_ptr<AutomationObject> subObject(const QString &name, const QVariantList &args) override
    {
        if ((is(name, "Sheets") || is(name, "Worksheets")) && args.isEmpty())
            return std::make_unique<SheetsObject>(app_, book_);
        // Nothing here makes another sheet active, so this is the first one.
        if (is(name, "ActiveSheet") && args.isEmpty())
            return std::make_unique<WorksheetObject>(app_, book_, book_->sheets.front().get());
        return nullptr;
    }

private:
    bool saveAs(const QVariantList &args) const
    {
        if (args.isEmpty() || args.first().userType() != QMetaType::QString)
            return false;
        const QString fileName = QDir::fromNativeSeparators(args.first().toString());
        // The format may be left out or passed as an invalid value; a code that is given must be
        // one of the two known ones. Arguments after it are not looked at.
        if (args.size() > 1 && args.at(1).isValid()) {
            int format = 0;
            if (!intArgument(args, 1, &format))
                return false;
            if (format != kFormatWorkbookNormal && format != kFormatOpenXmlWorkbook)
                return false;
        }
        // Borrowed pointers for the length of the call; the sheets stay with the workbook, which
        // can be changed and saved again.
        QList<const WorksheetData *> sheets;
        for (const auto &s : book_->sheets)
            sheets.append(s.get());
        return writeXlsxFile(sheets, fileName);
    }

    std::shared_ptr<WorkbookState> book_;
};

// Works on the application's list itself and needs no open workbook, only a bound application.
// Unlike the workbook objects it answers again when the application is bound anew after Quit.
class WorkbooksObject : public InProcessObject
{
public:
    explicit WorkbooksObject(std::shared_ptr<ApplicationState> app)
        : InProcessObject(std::move(app))
    {
    }

protected:
    QVariant getProp(const QString &name) override
    {
        if (is(name, "Count"))
            return int(app_->workbooks.size());
        return QVariant();
    }

    QVariant call(const QString &name, const QVariantList &args) override
    {
        // Called this way Add returns nothing, and the caller reaches the new workbook as
        // ActiveWorkbook. Through querySubObject() the same name gives the workbook object
        // directly.
        if (is(name, "Add") && args.isEmpty())
            app_->addWorkbook();
        return QVariant();
    }

    std::unique_ptr<AutomationObject> subObject(const QString &name, const QVariantList &args) override
    {
        if (is(name, "Add") && args.isEmpty())
            return std::make_unique<WorkbookObject>(app_, app_->addWorkbook());
        int index = 0;
        // Positions follow the list and shift on a close: with three workbooks open, closing the
        // first turns Item(3) into Item(2).
        if (is(name, "Item") && args.size() == 1 && intArgument(args, 0, &index) && index >= 1
            && size_t(index) <= app_->workbooks.size())
            return std::make_unique<WorkbookObject>(app_, app_->workbooks[size_t(index - 1)]);
        return nullptr;
    }
};

// The root that the caller owns; the other objects hang below it and share the state it creates.
// Until setControl() succeeds `bound` is false and its other operations fail.
class ApplicationObject : public InProcessObject
{
public:
    ApplicationObject()
        : InProcessObject(std::make_shared<ApplicationState>())
    {
    }

    bool setControl(const QString &server) override
    {
        if (server.trimmed().compare(QLatin1String(kSpreadsheetServer), Qt::CaseInsensitive) != 0)
            return false;
        app_->bound = true;
        return true;
    }

protected:
    bool setProp(const QString &name, const QVariant &value) override
    {
        if (is(name, "SheetsInNewWorkbook")) {
            int count = 0;
            // A count outside 1 to 255 is refused and the earlier setting stays.
            if (!intArgument({ value }, 0, &count) || count < 1 || count > kMaxNewWorkbookSheets)
                return false;
            app_->sheetsInNewWorkbook = count;
            return true;
        }
        bool *flag = is(name, "Visible") ? &app_->visible
            : is(name, "DisplayAlerts")  ? &app_->displayAlerts
            : is(name, "ScreenUpdating") ? &app_->screenUpdating
                                         : nullptr;
        if (!flag || !value.canConvert<bool>())
            return false;
        *flag = value.toBool();
        return true;
    }

    QVariant getProp(const QString &name) override
    {
        if (is(name, "Visible"))
            return app_->visible;
        if (is(name, "DisplayAlerts"))
            return app_->displayAlerts;
        if (is(name, "ScreenUpdating"))
            return app_->screenUpdating;
        if (is(name, "SheetsInNewWorkbook"))
            return app_->sheetsInNewWorkbook;
        return QVariant();
    }

    QVariant call(const QString &name, const QVariantList &args) override
    {
        if (is(name, "Quit") && args.isEmpty()) {
            // Unsaved workbooks go with the application; every object handed
            // out stops answering.
            while (!app_->workbooks.empty())
                app_->closeWorkbook(app_->workbooks.back());
            // The application and its Workbooks object have no workbook flag to check, so this is
            // what stops them. setControl() can set it again.
            app_->bound = false;
        }
        return QVariant();
    }

    std::unique_ptr<AutomationObject> subObject(const QString &name, const QVariantList &args) override
    {
        if (!args.isEmpty())
            return nullptr;
        if (is(name, "Workbooks"))
            return std::make_unique<WorkbooksObject>(app_);
        // The last workbook added is the active one; once it is closed, the one added before it
        // takes its place. With none open the result is null.
        if (is(name, "ActiveWorkbook") && !app_->workbooks.empty())
            return std::make_unique<WorkbookObject>(app_, app_->workbooks.back());
        return nullptr;
    }
};

} // namespace

std::unique_ptr<AutomationObject> createWorkbookAutomationObject()
{
    // Each object made here has an ApplicationState of its own, so two of them share neither
    // workbooks nor settings.
    return std::make_unique<ApplicationObject>();
}
