// Finds event IDs that occur more than once in the event table and records them in the report.

#include "Brenvik/modBrenvik.h"

#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"

namespace brenvik {

using skelder::SkError;

namespace {

// The duplicate query, piece by piece.
const char* const kDuplicateQuery[] = {
    "SELECT *",
    "FROM Tav_Table ",
    "WHERE ID IN ",
    "(SELECT ID ",
    "FROM (  SELECT ID, COUNT(ID) AS NoOfIDs ",
    "FROM Tav_Table ",
    "GROUP BY ID) as VirTbl ",
    "WHERE NoOfIDs > 1)",
    "ORDER BY ID, FileName, IDLineNo",
};

QString duplicateQuery()
{
    QString sql;
    for (const char* piece : kDuplicateQuery)
        sql += QLatin1String(piece);
    return sql;
}

struct Columns
{
    int id, master, slave, topic, priority, window, context, fileName, idLineNo, eventNo, source;

    explicit Columns(const SqliteStatement& rs)
        : id(rs.ColumnIndex("ID")), master(rs.ColumnIndex("MASTER")),
          slave(rs.ColumnIndex("SLAVE")), topic(rs.ColumnIndex("TOPIC")),
          priority(rs.ColumnIndex("PRIORITY")), window(rs.ColumnIndex("WINDOW")),
          context(rs.ColumnIndex("CONTEXT")), fileName(rs.ColumnIndex("FileName")),
          idLineNo(rs.ColumnIndex("IDLineNo")), eventNo(rs.ColumnIndex("EventNo")),
          source(rs.ColumnIndex("Source"))
    {
    }
};

// One occurrence of a duplicated ID with the details of its row.
void addOccurrence(TavReportObjects::TavDuplicates& group, const SqliteStatement& rs,
                   const Columns& c)
{
    const auto arguments = group.Add()->Arguments();
    arguments->Add(QStringLiteral("Location"), rs.Text(c.fileName));
    arguments->Add(QStringLiteral("Source"), rs.Text(c.source));
    arguments->Add(QStringLiteral("EventNumber"), QString::number(rs.Integer(c.eventNo)));
    arguments->Add(QStringLiteral("LineNumber"), QString::number(rs.Integer(c.idLineNo)));
    arguments->Add(QStringLiteral("Master"), rs.Text(c.master));
    const auto text = [&](const char* name, int column) {
        if (!rs.IsNull(column) && !rs.Text(column).isEmpty())
            arguments->Add(QLatin1String(name), rs.Text(column));
    };
    const auto number = [&](const char* name, int column) {
        if (!rs.IsNull(column) && rs.Integer(column) != 0)
            arguments->Add(QLatin1String(name), QString::number(rs.Integer(column)));
    };
    text("Slave", c.slave);
    text("Topic", c.topic);
    number("Priority", c.priority);
    text("Window", c.window);
    number("Context", c.context);
}

} // namespace

int MergeEngine::OpenDuplicateRecordset()
{
    try {
        EventRecordset.reset();
        if (!EventConnection)
            throw skelder::errors::ConnectionCannotBeUsed(kComponent);
        EventRecordset = std::make_unique<SqliteStatement>(*EventConnection, duplicateQuery());
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while creating recordset on table"));
        return -1;
    }
    return 1;
}

int MergeEngine::FindDuplicateIDs()
{
    if (OpenDuplicateRecordset() != 1)
        return -1;
    try {
        SqliteStatement& rs = *EventRecordset;
        // A load that saw no two IDs alike has left nothing for the query to find.
        if ((m_loaded.whole && !m_loaded.idsMayRepeat) || !rs.Step())
            return 1;
        // The window's bar runs up to the number of rows the query returns (batch mode shows none).
        if (!skelder::BatchMode()) {
            int rowCount = 1;
            while (rs.Step())
                ++rowCount;
            rs.Reset();
            rs.Step();
            m_progress->SetRange(0, rowCount);
        }
        MergeReport->Comments()->Add(
            EscapeAngleBrackets(QStringLiteral("ID duplicates were found in Tav files")));
        const Columns columns(rs);
        int row = 1;
        bool more = true;
        while (more) {
            if (cancelled())
                return -1;
            m_progress->SetCaption(QStringLiteral("Tjecking for ID duplicates"));
            m_progress->SetValue(row);
            const QString key = rs.Text(columns.id);
            const auto group = MergeReport->Errors()->AddDuplicate(key);
            addOccurrence(*group, rs, columns);
            // Exact text comparison: IDs that differ only in case start a new group.
            while ((more = rs.Step()) && rs.Text(columns.id) == key) {
                ++row;
                addOccurrence(*group, rs, columns);
            }
            ++row;
        }
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while tjecking for duplicate IDs"));
        return -1;
    }
    return 0;
}

} // namespace brenvik
