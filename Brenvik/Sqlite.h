#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace brenvik {

class SqliteStatement;

/** An open SQLite database file; failures throw skelder::SkError with SQLite's code and text. */
class SqliteDatabase
{
public:
    /** Opens (creating when asked) the database file. */
    SqliteDatabase(const QString& path, bool create);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Execute(const QString& sql);
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

/**
 * A transaction for as long as it lives. Commit ends it; left without Commit (a failure on the
 * way) it still commits what was stored, quietly, as rows added one by one would have stayed.
 */
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteDatabase& m_db;
    bool m_open = true;
};

/** A prepared statement with positional parameters from 1. */
class SqliteStatement
{
public:
    SqliteStatement(SqliteDatabase& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void Bind(int index, const QString& text);
    /** Binds UTF-8 bytes; SQLite keeps its own copy. */
    void BindUtf8(int index, QByteArrayView utf8);
    void Bind(int index, qint64 number);
    void BindNull(int index);
    /** Moves to the next row; false past the last one. */
    bool Step();
    void Reset();

    bool IsNull(int column) const;
    QString Text(int column) const;
    qint64 Integer(int column) const;
    int ColumnIndex(const QString& name) const;

private:
    [[noreturn]] void fail() const;

    SqliteDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace brenvik
