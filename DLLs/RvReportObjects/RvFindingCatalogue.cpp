#include "DLLs/RvReportObjects/RvFindingCatalogue.h"

#include <QString>

namespace RvReportObjects {

namespace {

/** The catalogue's names as texts, made once: a finding recorded shares them. */
struct Names
{
    std::array<QString, kRvFindingTypes> types;
    std::array<std::array<QString, 4>, kRvFindingTypes> arguments;
    QString line = QString::fromLatin1(RvLineArgument);

    Names()
    {
        for (std::size_t n = 0; n < kRvFindingTypes; ++n) {
            const RvFindingRow& row = kRvFindingCatalogue[n];
            types[n] = QString::fromLatin1(row.name);
            for (std::size_t at = 0; at < row.arguments.size(); ++at)
                if (row.arguments[at])
                    arguments[n][at] = QString::fromLatin1(row.arguments[at]);
        }
    }
};

const Names& names()
{
    static const Names made;
    return made;
}

// The rows in the order of their types, so that a row is found by its type's value.
constexpr bool inOrder()
{
    for (std::size_t n = 0; n < kRvFindingTypes; ++n)
        if (static_cast<std::size_t>(kRvFindingCatalogue[n].type) != n)
            return false;
    return true;
}
static_assert(inOrder(), "the catalogue's rows are in the order of RvFindingType");

} // namespace

const RvFindingRow* RowNamed(const QString& name)
{
    for (const RvFindingRow& row : kRvFindingCatalogue)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

const QString& NameOf(RvFindingType type)
{
    return names().types[static_cast<std::size_t>(type)];
}

const QString& ArgumentNameOf(RvFindingType type, std::size_t at)
{
    static const QString none;
    const auto& of = names().arguments[static_cast<std::size_t>(type)];
    return at < of.size() ? of[at] : none;
}

const QString& LineArgumentName()
{
    return names().line;
}

} // namespace RvReportObjects
