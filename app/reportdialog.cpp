/*
 * Carries a test's details between a ReportDetails and the dialog's fields. setDetails() fills the
 * fields and details() reads them back, while the change signals keep the rest in step:
 * showWinding() follows the winding choice, and check() runs on each edit of a measured value or
 * the notes. The measured fields share one validator setup, and showing, judging and reading a
 * value all go through that validator's locale, so a number is read by the rules it was written
 * with.
 */
#include "reportdialog.h"
#include "ui_reportdialog.h"

#include "reportdetailslimits.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Decimals a measured value is given with.
constexpr int kDecimals = 1;

void setupMeasured(QLineEdit *edit, double least, double most)
{
    // The edit owns its validator, as setValidator() does not take ownership. The other helpers
    // use the validator unchecked, so this must run before them.
    auto *validator = new QDoubleValidator(least, most, kDecimals, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
}

// True when the field is empty or holds a number in its range.
bool acceptable(const QLineEdit *edit)
{
    // validate() takes its text by non-const reference, hence the copy.
    QString text = edit->text();
    int position = 0;
    return text.trimmed().isEmpty()
        || edit->validator()->validate(text, position) == QValidator::Acceptable;
}

// Empty, blank and unacceptable text all give nullopt, so a caller cannot tell a missing value
// from a wrong one; check() draws that line.
std::optional<double> measured(const QLineEdit *edit)
{
    if (edit->text().trimmed().isEmpty() || !acceptable(edit))
        return std::nullopt;
    bool ok = false;
    const double value = edit->validator()->locale().toDouble(edit->text().trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

void showMeasured(QLineEdit *edit, const std::optional<double> &value)
{
    if (!value) {
        edit->clear();
        return;
    }
    // Rounded to the decimals the validator takes, since a longer fraction would be refused: 21.46
    // becomes 214.6, then 215, and shows as 21.5. The shortest format writes 20.0 as 20.
    const double scale = std::pow(10.0, kDecimals);
    const double shown = std::round(*value * scale) / scale;
    edit->setText(edit->validator()->locale().toString(shown, 'f', QLocale::FloatingPointShortest));
}

} // namespace

ReportDialog::ReportDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ReportDialog)
{
    using namespace ReportDetailsLimits;
    ui->setupUi(this);
    for (QLineEdit *line : { ui->edtAsset, ui->edtLocation, ui->edtOperator })
        line->setMaxLength(maxLineLength);
    ui->sbRatedKv->setRange(minRatedKilovolts, maxRatedKilovolts);
    setupMeasured(ui->edtWindingTemperature, minWindingTemperature, maxWindingTemperature);
    setupMeasured(ui->edtAmbientTemperature, minAmbientTemperature, maxAmbientTemperature);
    setupMeasured(ui->edtHumidity, minRelativeHumidity, maxRelativeHumidity);

    connect(ui->cbWinding, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ReportDialog::showWinding);
    for (QLineEdit *edit : { ui->edtWindingTemperature, ui->edtAmbientTemperature, ui->edtHumidity })
        connect(edit, &QLineEdit::textChanged, this, &ReportDialog::check);
    connect(ui->pteNotes, &QPlainTextEdit::textChanged, this, &ReportDialog::check);
    // No signal has fired yet, so the first state is set by hand. check() needs the validators
    // installed above.
    showWinding();
    check();
}

ReportDialog::~ReportDialog()
{
    delete ui;
}

void ReportDialog::setDetails(const ReportDetails &details)
{
    ui->edtAsset->setText(details.asset);
    ui->edtLocation->setText(details.location);
    ui->edtOperator->setText(details.operatorName);
    const int winding = int(details.winding);
    // An index the combo box does not have falls back to the first entry. The cast here and in
    // details() needs the entries in the enum's order.
    ui->cbWinding->setCurrentIndex(winding >= 0 && winding < ui->cbWinding->count() ? winding : 0);
    ui->sbRatedKv->setValue(details.ratedKilovolts);
    // setText() is not held back by the validator: a value out of range stays visible, and check()
    // then disables Ok.
    showMeasured(ui->edtWindingTemperature, details.windingTemperature);
    showMeasured(ui->edtAmbientTemperature, details.ambientTemperature);
    showMeasured(ui->edtHumidity, details.relativeHumidity);
    ui->pteNotes->setPlainText(details.notes);
}

ReportDetails ReportDialog::details() const
{
    ReportDetails d;
    d.asset = ui->edtAsset->text();
    d.location = ui->edtLocation->text();
    d.operatorName = ui->edtOperator->text();
    d.winding = ReportDetails::Winding(ui->cbWinding->currentIndex());
    // Read even while the field is disabled, so the voltage survives a change of winding.
    d.ratedKilovolts = ui->sbRatedKv->value();
    d.windingTemperature = measured(ui->edtWindingTemperature);
    d.ambientTemperature = measured(ui->edtAmbientTemperature);
    d.relativeHumidity = measured(ui->edtHumidity);
    d.notes = ui->pteNotes->toPlainText();
    return d;
}

void ReportDialog::showWinding()
{
    // The rated voltage counts only in the minimum kV + 1 MΩ.
    const bool rated = ui->cbWinding->currentIndex() == int(ReportDetails::Winding::Before1970);
    ui->sbRatedKv->setEnabled(rated);
    ui->lblRatedKv->setEnabled(rated);
}

void ReportDialog::check()
{
    using namespace ReportDetailsLimits;
    QStringList problems;
    const auto ask = [&problems](const QLineEdit *edit, const QString &what, double least, double most) {
        if (!acceptable(edit)) {
            const QLocale locale = edit->validator()->locale();
            problems << what.arg(locale.toString(least), locale.toString(most));
        }
    };
    ask(ui->edtWindingTemperature, tr("Winding temperature: a number from %1 to %2 °C, or nothing."),
        minWindingTemperature, maxWindingTemperature);
    ask(ui->edtAmbientTemperature, tr("Ambient temperature: a number from %1 to %2 °C, or nothing."),
        minAmbientTemperature, maxAmbientTemperature);
    ask(ui->edtHumidity, tr("Relative humidity: a number from %1 to %2 %, or nothing."), minRelativeHumidity,
        maxRelativeHumidity);
    const int notes = ui->pteNotes->toPlainText().size();
    // A plain text edit has no length limit of its own, so long notes are reported instead of cut.
    if (notes > maxNotesLength)
        problems << tr("Notes: %1 characters, more than the %2 the report takes.").arg(notes).arg(maxNotesLength);
    ui->lblProblem->setText(problems.join(QLatin1Char('\n')));
    ui->lblProblem->setVisible(!problems.isEmpty());
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(problems.isEmpty());
}
