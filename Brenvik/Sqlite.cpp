/*
 * Wraps SQLite's C handles in objects that release them on destruction, and turns failing result
 * codes into skelder::SkError. A statement is prepared on an open database and its parameters are
 * bound; Step is then called until it returns false, with the columns read after each true, and
 * Reset makes it ready for new values. Statements and transactions hold a reference to their
 * database, so it has to outlive them.
 */
#include "Brenvik/Sqlite.h"

#include "common/Errors.h"

#include "common/SkError.h"

#include <sqlite3.h>

namespace brenvik {
namespace {

/** The source SQLite's own failures carry. */
const QString kSqlite = QStringLiteral("SQLite");

// SQLite keeps the message of the connection's latest call, so this has to run before another call
// on that connection.
[[noreturn]] void throwFor(sqlite3* db, int code)
{
    const QString text =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw skelder::SkError(code, kSqlite, text);
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString& path, bool create)
{
    // A link in the database's place is never followed.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (create ? SQLITE_OPEN_CREATE : 0) |
        SQLITE_OPEN_NOMUTEX; // a connection is used by one thread only: no locking per call
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite can hand out a handle even when opening fails, and no destructor runs after a
        // throwing constructor. It is closed here, once its message has been copied.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw skelder::SkError(rc, kSqlite, text);
    }
    // Codes stay the primary ones: a broken UNIQUE constraint gives 19, not 2067.
    sqlite3_extended_result_codes(m_db, 0);
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(m_db);
}

void SqliteDatabase::Execute(const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throwFor(m_db, rc);
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const QString& sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled.
    const int rc = sqlite3_prepare_v2(db.Handle(), utf8.constData(), static_cast<int>(utf8.size()),
                                      &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwFor(db.Handle(), rc);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail() const
{
    throwFor(m_db.Handle(), sqlite3_errcode(m_db.Handle()));
}

void SqliteStatement::Bind(int index, const QString& text)
{
    // These bytes end with this call, so SQLITE_TRANSIENT has SQLite copy them.
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void SqliteStatement::BindUtf8(int index, QByteArrayView utf8)
{
    // An empty value is empty text, not NULL.
    const char* data = utf8.data() ? utf8.data() : "";
    if (sqlite3_bind_text(m_stmt, index, data, static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail();
}

void SqliteStatement::Bind(int index, qint64 number)
{
    if (sqlite3_bind_int64(m_stmt, index, number) != SQLITE_OK)
        fail();
}

void SqliteStatement::BindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail();
}

bool SqliteStatement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwFor(m_db.Handle(), rc);
}

void SqliteStatement::Reset()
{
    // A stepped statement takes no new values until it is reset, and a reset alone keeps the old
    // ones. Cleared parameters count as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString SqliteStatement::Text(int column) const
{
    // The text is fetched before its length, since fetching may convert the value and change its
    // byte count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db)
{
    m_db.Execute(QStringLiteral("BEGIN"));
}

SqliteTransaction::~SqliteTransaction()
{
    if (!m_open)
        return;
    try {
        m_db.Execute(QStringLiteral("COMMIT"));
    } catch (const skelder::SkError&) {
        // The failure that left the transaction open is the one reported.
    }
}

void SqliteTransaction::Commit()
{
    // Cleared first, so that a COMMIT that throws is not repeated by the destructor.
    m_open = false;
    m_db.Execute(QStringLiteral("COMMIT"));
}

qint64 SqliteStatement::Integer(int column) const
{
    // NULL reads as 0 here; IsNull tells the two apart.
    return sqlite3_column_int64(m_stmt, column);
}

int SqliteStatement::ColumnIndex(const QString& name) const
{
    // Columns count from 0, unlike Bind's parameters. The first name that matches wins.
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i)
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), Qt::CaseInsensitive) ==
            0)
            return i;
    throw skelder::errors::ItemNotFound(kSqlite, name);
}

} // namespace brenvik
