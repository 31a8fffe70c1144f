#include "axautomation.h"

#include <QAxObject>

#include <vector>

namespace {

// Wraps one QAxObject and owns it. A sub-object's QAxObject is also a child
// of the one it came from, but it is released here, before its parent: the
// server sees the sub-objects go first and the application last.
class AxAutomationObject : public AutomationObject
{
public:
    explicit AxAutomationObject(QAxObject *object)
        : object_(object)
    {
    }

    ~AxAutomationObject() override
    {
        children_.clear();
        delete object_;
    }

    bool setControl(const QString &server) override { return object_->setControl(server); }

    QVariant dynamicCall(const QString &member, const QVariantList &args) override
    {
        return object_->dynamicCall(member.toLatin1().constData(), args);
    }

    AutomationObject *querySubObject(const QString &member, const QVariantList &args) override
    {
        QVariantList vars = args;
        QAxObject *sub = object_->querySubObject(member.toLatin1().constData(), vars);
        if (!sub)
            return nullptr;
        children_.push_back(std::make_unique<AxAutomationObject>(sub));
        return children_.back().get();
    }

    bool setProperty(const QString &name, const QVariant &value) override
    {
        return object_->setProperty(name.toLatin1().constData(), value);
    }

private:
    QAxObject *object_;
    std::vector<std::unique_ptr<AxAutomationObject>> children_;
};

} // namespace

std::unique_ptr<AutomationObject> createAxAutomationObject()
{
    return std::make_unique<AxAutomationObject>(new QAxObject);
}
