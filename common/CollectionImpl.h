#pragma once

#include "common/Collection.h"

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
