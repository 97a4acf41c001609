#pragma once

// The members every collection interface of the libraries declares after its own Add, in this
// slot order: Item (by position or by key), Count, Remove (by position or by key), NewEnum.
#define SKELDER_COLLECTION_MEMBERS(Element)                                                        \
    virtual std::shared_ptr<Element> Item(int vntIndexKey) const = 0;                              \
    virtual std::shared_ptr<Element> Item(const QString& vntIndexKey) const = 0;                   \
    virtual int Count() const = 0;                                                                 \
    virtual void Remove(int vntIndexKey) = 0;                                                      \
    virtual void Remove(const QString& vntIndexKey) = 0;                                           \
    virtual std::vector<std::shared_ptr<Element>> NewEnum() const = 0;
