/*
 * Implements the automation interface with objects that append every operation to a shared
 * RecordingLog and take their answers from it. recordingFactory() makes the "app" object, and
 * sub-objects come from querySubObject(). All of them hold the same log, so its lines and numbers
 * run in one order across the whole tree.
 */
#include "recordingautomation.h"

#include <vector>

namespace {

QString describeArguments(const QVariantList &args)
{
    QStringList parts;
    for (const QVariant &a : args)
        parts << describeArgument(a);
    return parts.join(QLatin1String(", "));
}

// Owns the sub-objects it hands out, so a pointer from querySubObject() is valid only as long as
// this object lives.
class RecordingObject : public AutomationObject
{
public:
    RecordingObject(std::shared_ptr<RecordingLog> log, const QString &name)
        : log_(std::move(log))
        , name_(name)
    {
        ++log_->live;
    }

    ~RecordingObject() override
    {
        // Members are destroyed after this body has run. Without the explicit clear the children
        // would be logged as released after their parent.
        children_.clear();
        log_->released << name_;
        --log_->live;
    }

    bool setControl(const QString &server) override
    {
        log_->calls << QStringLiteral("%1.setControl(%2)").arg(name_, describeArgument(server));
        return log_->bindResult;
    }

    QVariant dynamicCall(const QString &member, const QVariantList &args) override
    {
        QString line = QStringLiteral("%1.call(%2").arg(name_, describeArgument(member));
        if (!args.isEmpty())
            line += QLatin1String(", ") + describeArguments(args);
        log_->calls << line + QLatin1Char(')');
        // Any member starting with SaveAs gets saveResult, even if answers holds an entry for it.
        if (member.startsWith(QLatin1String("SaveAs")))
            return log_->saveResult;
        return log_->answers.value(member);
    }

    AutomationObject *querySubObject(const QString &member, const QVariantList &args) override
    {
        QString call = QStringLiteral("%1.sub(%2").arg(name_, describeArgument(member));
        if (!args.isEmpty())
            call += QLatin1String(", ") + describeArguments(args);
        call += QLatin1Char(')');
        // Checked before the counter moves, so a refused member leaves no gap in the numbering.
        if (log_->withheld.contains(member)) {
            log_->calls << QStringLiteral("null = ") + call;
            return nullptr;
        }
        const QString childName = QStringLiteral("#%1").arg(++log_->objects);
        log_->calls << childName + QLatin1String(" = ") + call;
        children_.push_back(std::make_unique<RecordingObject>(log_, childName));
        // The vector holds pointers, so its growth does not move the objects and earlier results
        // stay valid.
        return children_.back().get();
    }

    bool setProperty(const QString &name, const QVariant &value) override
    {
        // The value goes to the log only; a later dynamicCall() of the same name still answers
        // from the prepared answers.
        log_->calls << QStringLiteral("%1.set(%2, %3)").arg(name_, describeArgument(name), describeArgument(value));
        return true;
    }

private:
    std::shared_ptr<RecordingLog> log_;
    QString name_;
    std::vector<std::unique_ptr<RecordingObject>> children_;
};

} // namespace

QString describeArgument(const QVariant &value)
{
    // Chooses by the stored type, not by what the value could convert to, so the int 1 and the
    // text "1" stay distinct in the log.
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("<invalid>");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &v : value.toList())
            parts << describeArgument(v);
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    default:
        // Other types carry their name, so the double 2.5 reads double:2.5.
        return QStringLiteral("%1:%2").arg(QLatin1String(value.typeName()), value.toString());
    }
}

AutomationFactory recordingFactory(const std::shared_ptr<RecordingLog> &log)
{
    // The lambda keeps its own shared pointer, so the log lives at least as long as the factory
    // and its objects.
    return [log]() -> std::unique_ptr<AutomationObject> {
        return std::make_unique<RecordingObject>(log, QStringLiteral("app"));
    };
}
