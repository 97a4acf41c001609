#pragma once

#include "common/CollectionImpl.h"

namespace skelder {

/** A name/value detail of a report error (ArgValue and ArgName, in this slot order). */
template <typename Interface> class ArgumentImpl : public Interface
{
public:
    void setArgValue(const QString& value) override { m_value = value; }
    QString ArgValue() const override { return m_value; }
    void setArgName(const QString& name) override { m_name = name; }
    QString ArgName() const override { return m_name; }

private:
    QString m_name;
    QString m_value;
};

/** The arguments collection of a report error: Add sets ArgName, then ArgValue. */
template <typename Interface, typename Element>
class ArgumentsImpl : public CollectionImpl<Interface, Element>
{
public:
    using CollectionImpl<Interface, Element>::CollectionImpl;
    std::shared_ptr<Element> Add(const QString& ArgName, const QString& ArgValue,
                                 const QString& sKey) override
    {
        auto argument = std::make_shared<ArgumentImpl<Element>>();
        argument->setArgName(ArgName);
        argument->setArgValue(ArgValue);
        return this->Append(argument, sKey);
    }
};

} // namespace skelder
