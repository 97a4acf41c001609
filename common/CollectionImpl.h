#pragma once

#include "Collection.h"

namespace skelder {

/**
 * The members every collection class of the libraries shares (Item, Count, Remove, NewEnum),
 * implemented over Collection for an interface that declares them; the class adds its own Add.
 */
template <typename Interface, typename Element> class CollectionImpl : public Interface
{
public:
    explicit CollectionImpl(const QString& source) : m_items(source) {}

    std::shared_ptr<Element> Item(int vntIndexKey) const override
    {
        return m_items.Item(vntIndexKey);
    }
    std::shared_ptr<Element> Item(const QString& vntIndexKey) const override
    {
        return m_items.Item(vntIndexKey);
    }
    int Count() const override { return m_items.Count(); }
    void Remove(int vntIndexKey) override { m_items.Remove(vntIndexKey); }
    void Remove(const QString& vntIndexKey) override { m_items.Remove(vntIndexKey); }
    std::vector<std::shared_ptr<Element>> NewEnum() const override { return m_items.NewEnum(); }

protected:
    /** Appends the element (under sKey when not empty) and returns it. */
    template <typename Concrete>
    std::shared_ptr<Concrete> Append(std::shared_ptr<Concrete> element, const QString& sKey)
    {
        m_items.Add(element, sKey);
        return element;
    }

    Collection<Element> m_items;
};

} // namespace skelder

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
