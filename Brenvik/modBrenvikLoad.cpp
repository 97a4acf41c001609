// The scratch event database and the loader that fills its table from the checked Tav files.

#include "Brenvik/modBrenvik.h"

#include "Brenvik/TavTags.h"
#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/TextCodec.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace brenvik {

using skelder::SkError;

namespace {

// Columns of the event table, in the order of the table definition, numbered as the insert's
// parameters.
enum class Column : int {
    // SQLite numbers its parameters from 1. The rest count on from here up to Source = 11, which
    // must match the order of the columns and the eleven question marks in OpenEventRecordset.
    ID = 1,
    MASTER,
    SLAVE,
    TOPIC,
    PRIORITY,
    WINDOW,
    CONTEXT,
    FileName,
    IDLineNo,
    EventNo,
    Source
};

constexpr int Parameter(Column column)
{
    return static_cast<int>(column);
}

// The column of each element, in classification order, and whether it holds a number.
struct ElementColumn
{
    Column column;
    bool number;
};

// Indexed by the result of TagScan::FirstElement, so a new element needs its entry at the same
// place here as in the classification. The number flag sends a value through ToInteger, where text
// that is no whole number fails the file.
constexpr std::array<ElementColumn, kElementCount> kElementColumns = {{
    {Column::ID, false},
    {Column::MASTER, false},
    {Column::SLAVE, false},
    {Column::TOPIC, false},
    {Column::PRIORITY, true},
    {Column::WINDOW, false},
    {Column::CONTEXT, true},
}};

// Opening and closing markers of the SOURCE attribute.
constexpr const char* kSourceOpen = "SOURCE=\"";
constexpr const char* kSourceClose = "\">";

} // namespace

/**
 * The characters between the first opening and the first closing marker, both found in the
 * upper-cased line and cut from the line as read. A missing closing marker is a failure.
 */
namespace {

// Cuts the value between 1-based marker positions p and q (0: absent) of an opening marker of
// the given length.
QByteArrayView cut(QByteArrayView line, qsizetype p, qsizetype q, qsizetype openLength)
{
    // For the value X1 behind an opening marker of 8 characters at p = 1, the closing marker is at
    // q = 11: the length is 11 - 1 - 8 = 2 and the zero-based start is 1 + 8 - 1 = 8. An absent
    // closing marker (q = 0), or one that stands before the opening, makes the length negative and
    // is refused.
    const qsizetype length = q - p - openLength;
    if (length < 0)
        throw skelder::errors::InvalidProcedureCall(kComponent);
    const qsizetype from = p + openLength - 1;
    if (from >= line.size())
        return QByteArrayView();
    // The length is limited to what the line still holds, because sliced() requires a range inside
    // the view.
    return line.sliced(from, std::min(length, line.size() - from));
}

} // namespace

QByteArrayView CutValue(QByteArrayView line, const char* open, const char* close)
{
    // The + 1 turns zero-based indexes into the 1-based positions that cut expects, with "not
    // found" (-1) becoming 0.
    return cut(line, skelder::IndexOfUpper(line, open) + 1, skelder::IndexOfUpper(line, close) + 1,
               static_cast<qsizetype>(qstrlen(open)));
}

// Accepts blanks around an optional sign and decimal digits, nothing else: " -12 " gives -12,
// while an empty text, a lone sign or "1.5" is a type mismatch.
qint32 ToInteger(QByteArrayView text)
{
    const QByteArrayView trimmed = skelder::TrimBlanks(text);
    qsizetype i = 0;
    const bool negative = !trimmed.isEmpty() && trimmed[0] == '-';
    if (!trimmed.isEmpty() && (trimmed[0] == '-' || trimmed[0] == '+'))
        ++i;
    if (i == trimmed.size())
        throw skelder::errors::TypeMismatch(kComponent);
    qint64 value = 0;
    for (; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (c < '0' || c > '9')
            throw skelder::errors::TypeMismatch(kComponent);
        value = value * 10 + (c - '0');
        // Checked at each digit, so that a long row of digits cannot overflow the 64-bit value.
        // The limit is one above the largest qint32, 2147483648, because that magnitude is still
        // valid with a minus sign.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            throw skelder::errors::Overflow(kComponent);
    }
    if (negative)
        value = -value;
    // Catches the one case the loop lets through: 2147483648 without a minus sign.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw skelder::errors::Overflow(kComponent);
    return static_cast<qint32>(value);
}

// First step of a load: gives an empty table in a new file, or -1 on failure or cancellation.
// Clearing m_loaded keeps FindDuplicateIDs from relying on what an earlier run found.
int MergeEngine::CreateEventTable()
{
    m_loaded = LoadedRows();
    try {
        // The statement was prepared on the connection, so it goes first; both must be gone before
        // the database file under them is removed.
        EventRecordset.reset();
        EventConnection.reset();
        const skelder::PrivateFolder& scratch = scratchFolder();
        DatabasePath = QDir(scratch.path).filePath(QLatin1String(kDatabaseFileName));
        // A database a run that was killed left behind is replaced. The new one is made here,
        // only the user's, never through a link; an empty file is an empty database.
        if (const auto removed = scratch.folder.RemoveFile(kDatabaseFileName); !removed)
            throw skelder::errors::PermissionDenied(
                kComponent, NamedReason(DatabasePath, removed.error().message));
        if (const auto made = scratch.folder.MakePrivateFile(kDatabaseFileName); !made)
            throw skelder::errors::PermissionDenied(
                kComponent, NamedReason(DatabasePath, made.error().message));
        SqliteDatabase db(DatabasePath, false);
        db.Execute(QStringLiteral("PRAGMA journal_mode=OFF"));
        // NOCASE on ID makes the duplicate query group AB1 with ab1, and foldedIdHash has to
        // follow the same rule. ID and MASTER are NOT NULL, so SQLite refuses the row of an event
        // that lacks either of them.
        db.Execute(QStringLiteral("CREATE TABLE Tav_Table ("
                                  "ID TEXT COLLATE NOCASE NOT NULL, "
                                  "MASTER TEXT NOT NULL, "
                                  "SLAVE TEXT, "
                                  "TOPIC TEXT, "
                                  "PRIORITY INTEGER, "
                                  "WINDOW TEXT, "
                                  "CONTEXT INTEGER, "
                                  "FileName TEXT COLLATE NOCASE NOT NULL, "
                                  "IDLineNo INTEGER NOT NULL, "
                                  "EventNo INTEGER NOT NULL, "
                                  "Source TEXT)"));
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while creating database or table"));
        return -1;
    }
    return cancelled() ? -1 : 1;
}

// Needs the path and the table that CreateEventTable made. The connection stays open in the
// engine, for the inserts and later for the duplicate query.
int MergeEngine::ConnectEventDatabase()
{
    try {
        EventConnection = std::make_unique<SqliteDatabase>(DatabasePath, false);
        // A scratch table that the next run recreates: no journal, no waiting for the disk.
        EventConnection->Execute(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while connecting to database"));
        return -1;
    }
    return 1;
}

// Prepares the insert once for the whole load; FileLoader resets and binds it again for each
// event. The check for a connection is inside the try block, so that calling this too early is
// shown as a stage failure and gives -1.
int MergeEngine::OpenEventRecordset()
{
    try {
        if (!EventConnection)
            throw skelder::errors::ConnectionCannotBeUsed(kComponent);
        EventRecordset = std::make_unique<SqliteStatement>(
            *EventConnection,
            QStringLiteral(
                "INSERT INTO Tav_Table (ID, MASTER, SLAVE, TOPIC, PRIORITY, WINDOW, CONTEXT, "
                "FileName, IDLineNo, EventNo, Source) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while creating recordset on table"));
        return -1;
    }
    return 1;
}

namespace {

/** The hash of an ID with its letters A-Z folded to a-z, as SQLite's NOCASE compares them. */
std::uint64_t foldedIdHash(QByteArrayView id)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash = (hash ^ byte) * 0x100000001b3ULL;
    }
    return hash;
}

/** Loads one file's events; rows of a file are committed together at its end. */
class FileLoader
{
public:
    // Keeps references only: the file, the connection, the statement and the list of hashes must
    // outlive the loader. Statement and list are shared by the loaders of a run, so the hashes of
    // successive files gather in one list.
    FileLoader(const skelder::FileHandle& file, SqliteDatabase& db, SqliteStatement& insert,
               std::vector<std::uint64_t>& idHashes)
        : m_file(file), m_db(db), m_insert(insert), m_idHashes(idHashes)
    {
    }

    // The last line counted, from 1; still readable after Run has thrown, which is how
    // LoadTavFiles names the line of a failure.
    int LineNumber() const { return m_lineNumber; }
    /** The rows stored, once Run has committed them. */
    std::int32_t Rows() const { return m_rows; }

    void Run()
    {
        if (!m_reader.Open(m_file.Path))
            throw skelder::errors::FileNotFound(kComponent,
                                                NamedReason(m_file.Path, m_reader.ErrorString()));
        m_fileName = m_file.Name.toUtf8();
        // Rows stored before a failure are not read by anybody; they are kept as they are.
        SqliteTransaction transaction(m_db);
        load();
        transaction.Commit();
    }

private:
    // False means a regular end of the file; a read error throws instead, so that a file cut short
    // by it is not taken for a complete one.
    bool read(QByteArrayView& line)
    {
        if (m_reader.ReadLineUtf8(line))
            return true;
        if (m_reader.HasError())
            throw skelder::errors::DeviceIOError(kComponent,
                                                 NamedReason(m_file.Path, m_reader.ErrorString()));
        return false;
    }

    // For lines inside an EVENTS block or an event, where the end of the file means that a closing
    // tag is missing.
    void readInBlock(QByteArrayView& line)
    {
        if (!read(line))
            throw skelder::errors::InputPastEndOfFile(kComponent);
    }

    // Shows the message and returns, so loading goes on with the next line. The three texts go
    // into one arg() call, which replaces them in a single pass: a file name containing %2 stays
    // as it is.
    void report(const QString& what)
    {
        skelder::ShowError(
            QStringLiteral("The following error was found in ...\r-> Tav-file : %1\r-> Line : %2\r"
                           "-> Tav-file format error: %3")
                .arg(m_file.Name, QString::number(m_lineNumber), what),
            skelder::vbExclamation, QStringLiteral("ApplicationError"));
    }

    // Handles the lines outside the EVENTS blocks. The declaration is passed over, and block()
    // reads on to the closing line, so the loop resumes behind it.
    void load()
    {
        QByteArrayView line;
        while (read(line)) {
            ++m_lineNumber;
            const TagScan tags = ScanTags(line);
            if (tags.Has(TavTag::Events))
                block();
            else if (!tags.Has(TavTag::Declaration))
                report(QStringLiteral("No <EVENTS> was found"));
        }
    }

    void block()
    {
        QByteArrayView line;
        readInBlock(line);
        for (;;) {
            // Counted here and not at the reads, so the line that event() leaves behind, its
            // closing line and already counted, is not counted twice.
            ++m_lineNumber;
            const TagScan tags = ScanTags(line);
            if (tags.Has(TavTag::EventsEnd))
                return;
            if (tags.Has(TavTag::EventSource))
                event(line);
            else if (!tags.Has(TavTag::Comment))
                report(QStringLiteral("No <EVENT> was found"));
            readInBlock(line);
        }
    }

    // Stores one event as one row. It starts on the line with the SOURCE attribute and leaves the
    // closing line of the event in the caller's view.
    void event(QByteArrayView& line)
    {
        ++m_eventNumber;
        m_insert.Reset(); // every column NULL until bound
        std::uint64_t idHash = 0;
        m_insert.BindUtf8(Parameter(Column::FileName), m_fileName);
        m_insert.Bind(Parameter(Column::EventNo), qint64(m_eventNumber));
        // The source has to be taken before the next read, which puts another line into the view.
        m_insert.BindUtf8(Parameter(Column::Source), CutValue(line, kSourceOpen, kSourceClose));
        readInBlock(line);
        ++m_lineNumber;
        m_insert.Bind(Parameter(Column::IDLineNo), qint64(m_lineNumber));
        for (TagScan tags = ScanTags(line); !tags.Has(TavTag::EventEnd); tags = ScanTags(line)) {
            const int element = tags.FirstElement();
            // A line without a known element is shown and skipped. The event is still stored, and
            // a column that got no value stays NULL.
            if (element < 0) {
                skelder::ShowError(
                    QStringLiteral(
                        "An error was found in Tav-file : %1\rA formating error in an "
                        "<EVENT> was found in line : %2\rcontaining the following text : %3")
                        .arg(m_file.Name, QString::number(m_lineNumber),
                             QString::fromUtf8(skelder::TrimBlanks(line))),
                    skelder::vbExclamation, QStringLiteral("ApplicationError"));
            } else {
                // At most one element is taken from a line, the one that FirstElement names. Its
                // closing tag must be in the same line, or cut throws and the loading of this file
                // ends.
                const QByteArrayView value =
                    cut(line, tags.At(OpeningTag(element)) + 1, tags.At(ClosingTag(element)) + 1,
                        TagText(OpeningTag(element)).size());
                const ElementColumn& target = kElementColumns[static_cast<std::size_t>(element)];
                if (target.number)
                    m_insert.Bind(Parameter(target.column), qint64(ToInteger(value)));
                else
                    m_insert.BindUtf8(Parameter(target.column), value);
                // Hash and bound value are replaced together, so if an event repeats its ID the
                // last one counts for both.
                if (target.column == Column::ID)
                    idHash = foldedIdHash(value);
            }
            readInBlock(line);
            ++m_lineNumber;
        }
        // The row is inserted before its hash and count are added, so a row that fails adds
        // neither.
        m_insert.Step();
        m_idHashes.push_back(idHash);
        ++m_rows;
    }

    const skelder::FileHandle& m_file;
    SqliteDatabase& m_db;
    SqliteStatement& m_insert;
    skelder::LineReader m_reader;
    std::vector<std::uint64_t>& m_idHashes;
    QByteArray m_fileName;
    int m_lineNumber = 0;
    int m_eventNumber = 0;
    std::int32_t m_rows = 0;
};

} // namespace

// Fills the table from the selected files in their order, and stops at the first cancellation or
// failure with -1. Until the last line but one m_loaded.whole stays false, which makes
// FindDuplicateIDs run its query and not trust a partial load.
int MergeEngine::LoadTavFiles()
{
    m_loaded = LoadedRows();
    if (OpenEventRecordset() != 1)
        return -1;
    m_progress->SetRange(0, static_cast<int>(SelectedFiles.size()));
    int position = 1;
    for (const skelder::FileHandle& file : SelectedFiles) {
        if (cancelled())
            return -1;
        m_progress->SetCaption(QStringLiteral("Parsing Tav-file : ") + file.Name);
        m_progress->SetValue(position);
        // The connection is known to exist here, as OpenEventRecordset fails without one. The
        // loader stands outside the try block because the handler asks it for the line number.
        FileLoader loader(file, *EventConnection, *EventRecordset, m_loaded.idHashes);
        try {
            loader.Run();
        } catch (const SkError& e) {
            ShowStageFailure(e, QStringLiteral("Error while parsing Tav file : %1 , in line : %2")
                                    .arg(file.Name, QString::number(loader.LineNumber())));
            return -1;
        }
        // Reached only after the file's rows were committed. Adding, not assigning, sums the rows
        // of selected files that share a name.
        m_loaded.rowsOfFile[file.Name] += loader.Rows();
        ++position;
    }
    std::vector<std::uint64_t>& hashes = m_loaded.idHashes;
    // Sorting brings equal hashes side by side, where one pass of adjacent_find sees them: 5, 9, 5
    // becomes 5, 5, 9. No equal pair proves that no ID repeats, and the duplicate query can be
    // left out.
    std::sort(hashes.begin(), hashes.end());
    m_loaded.idsMayRepeat = std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
    // Assigning a new vector releases the memory, which clear() would keep; only the answer in
    // idsMayRepeat is needed from here on.
    hashes = std::vector<std::uint64_t>();
    m_loaded.whole = true;
    return 1;
}

} // namespace brenvik
