#pragma once

#include "common/Errors.h"

#include <QString>

#include <memory>
#include <vector>

namespace skelder {

/**
 * An ordered collection of shared objects. Positions count from 1; an element may carry a key,
 * unique within the collection and compared without regard to letter case.
 */
template <typename T> class Collection
{
public:
    using Ptr = std::shared_ptr<T>;

private:
    struct Entry
    {
        Ptr element;
        QString key;
    };

public:
    explicit Collection(QString source = QStringLiteral("Collection")) : m_source(std::move(source))
    {
    }

    /** Appends the element; a non-empty key must not be in use yet (the collection is then
     * unchanged). */
    void Add(Ptr element, const QString& sKey = QString())
    {
        if (!sKey.isEmpty() && find(sKey) != m_items.end())
            throw errors::KeyAlreadyAssociated(m_source);
        m_items.push_back(Entry{std::move(element), sKey});
    }

    const Ptr& Item(int vntIndexKey) const { return m_items[checkedIndex(vntIndexKey)].element; }
    const Ptr& Item(const QString& vntIndexKey) const { return findExisting(vntIndexKey)->element; }
    const Ptr& Item(const char* vntIndexKey) const { return Item(QString::fromUtf8(vntIndexKey)); }

    int Count() const noexcept { return static_cast<int>(m_items.size()); }

    /** Removes the element; the later elements move up one position. */
    void Remove(int vntIndexKey) { m_items.erase(m_items.begin() + checkedIndex(vntIndexKey)); }
    void Remove(const QString& vntIndexKey) { m_items.erase(findExisting(vntIndexKey)); }
    void Remove(const char* vntIndexKey) { Remove(QString::fromUtf8(vntIndexKey)); }

    /** Iterates over the elements in order of position. */
    class Enumerator
    {
    public:
        using Inner = typename std::vector<Entry>::const_iterator;
        explicit Enumerator(Inner it) : m_it(it) {}
        const Ptr& operator*() const { return m_it->element; }
        Enumerator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const Enumerator& other) const { return m_it == other.m_it; }

    private:
        Inner m_it;
    };

    Enumerator begin() const { return Enumerator(m_items.cbegin()); }
    Enumerator end() const { return Enumerator(m_items.cend()); }

    /** A snapshot of the elements in order, for for-each walks that may change the collection. */
    std::vector<Ptr> NewEnum() const
    {
        std::vector<Ptr> all;
        all.reserve(m_items.size());
        for (const auto& entry : m_items)
            all.push_back(entry.element);
        return all;
    }

private:
    std::size_t checkedIndex(int position) const
    {
        if (position < 1 || position > Count())
            throw errors::SubscriptOutOfRange(m_source);
        return static_cast<std::size_t>(position - 1);
    }

    typename std::vector<Entry>::const_iterator find(const QString& key) const
    {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (!it->key.isEmpty() && it->key.compare(key, Qt::CaseInsensitive) == 0)
                return it;
        return m_items.cend();
    }

    typename std::vector<Entry>::const_iterator findExisting(const QString& key) const
    {
        auto it = key.isEmpty() ? m_items.cend() : find(key);
        if (it == m_items.cend())
            throw errors::InvalidProcedureCall(m_source);
        return it;
    }

    QString m_source;
    std::vector<Entry> m_items;
};

} // namespace skelder
