/*
 * Replaces the automation classes with objects that write every operation as a line of text into
 * one shared FakeAutomationServer. A test sets the server's answers first, runs an export and then
 * reads the lines. The overloads with single arguments gather them into a list and pass it to the
 * list overloads, which do the logging. Sub-objects are QObject children of the object that
 * delivered them.
 */
#include "QAxObject"

#include "recordingwriter.h"

namespace {

// Builds lines such as #2.call("Close(Boolean)", false), where the member text is always quoted.
QString callText(const QString &object, const char *what, const char *member, const QVariantList &args)
{
    QString line = QStringLiteral("%1.%2(\"%3\"").arg(object, QLatin1String(what), QLatin1String(member));
    for (const QVariant &a : args)
        line += QLatin1String(", ") + describeArgument(a);
    return line + QLatin1Char(')');
}

// Stops at the first invalid value, which marks the end of the arguments given: 1, invalid, 2
// gives a list of 1 alone.
QVariantList given(std::initializer_list<const QVariant *> vars)
{
    QVariantList args;
    for (const QVariant *v : vars) {
        if (!v->isValid())
            break;
        args << *v;
    }
    return args;
}

} // namespace

FakeAutomationServer &FakeAutomationServer::instance()
{
    static FakeAutomationServer server;
    return server;
}

QAxObject::QAxObject(QObject *parent)
    : QObject(parent)
{
    FakeAutomationServer &server = FakeAutomationServer::instance();
    // Only an object without a parent is "app", and it takes no number, so the first sub-object is
    // #1.
    name_ = parent ? QStringLiteral("#%1").arg(++server.objects) : QStringLiteral("app");
    ++server.live;
}

// This body runs before QObject deletes the children. A child that is still owned is therefore
// logged after its parent, and "app" comes last only if the caller released the others first.
QAxObject::~QAxObject()
{
    FakeAutomationServer &server = FakeAutomationServer::instance();
    server.released << name_;
    --server.live;
}

bool QAxObject::setControl(const QString &c)
{
    FakeAutomationServer &server = FakeAutomationServer::instance();
    server.calls << QStringLiteral("%1.setControl(%2)").arg(name_, describeArgument(c));
    return server.bindResult;
}

QVariant QAxObject::dynamicCall(const char *function, const QVariant &var1, const QVariant &var2,
                                const QVariant &var3, const QVariant &var4, const QVariant &var5,
                                const QVariant &var6, const QVariant &var7, const QVariant &var8)
{
    // A named list is needed because the other overload takes a non-const reference.
    QVariantList args = given({ &var1, &var2, &var3, &var4, &var5, &var6, &var7, &var8 });
    return dynamicCall(function, args);
}

QVariant QAxObject::dynamicCall(const char *function, QList<QVariant> &vars)
{
    FakeAutomationServer &server = FakeAutomationServer::instance();
    server.calls << callText(name_, "call", function, vars);
    const QString member = QLatin1String(function);
    // A save that works leaves the file name as FullName, so the caller can ask for it afterwards.
    // When saveWorks is false the property stays unset.
    if (member.startsWith(QLatin1String("SaveAs(")) && server.saveWorks && !vars.isEmpty())
        properties_.insert(QStringLiteral("FullName"), vars.first());
    if (!vars.isEmpty())
        return QVariant();
    // A property set on this object wins over the server's prepared answer, so a setting reads as
    // prepared until it is changed.
    return properties_.contains(member) ? properties_.value(member) : server.answers.value(member);
}

QAxObject *QAxObject::querySubObject(const char *name, const QVariant &var1, const QVariant &var2,
                                     const QVariant &var3, const QVariant &var4, const QVariant &var5,
                                     const QVariant &var6, const QVariant &var7, const QVariant &var8)
{
    QVariantList args = given({ &var1, &var2, &var3, &var4, &var5, &var6, &var7, &var8 });
    return querySubObject(name, args);
}

QAxObject *QAxObject::querySubObject(const char *name, QList<QVariant> &vars)
{
    FakeAutomationServer &server = FakeAutomationServer::instance();
    const QString call = callText(name_, "sub", name, vars);
    // A withheld member is logged as null and uses up no number.
    if (server.withheld.contains(QLatin1String(name))) {
        server.calls << QStringLiteral("null = ") + call;
        return nullptr;
    }
    // The constructor assigns the name, so the object must exist before its line can be written.
    auto *sub = new QAxObject(this);
    server.calls << sub->name_ + QLatin1String(" = ") + call;
    return sub;
}

bool QAxObject::setProperty(const char *name, const QVariant &value)
{
    FakeAutomationServer &server = FakeAutomationServer::instance();
    server.calls << callText(name_, "set", name, { value });
    properties_.insert(QLatin1String(name), value);
    return true;
}
