/*
 * Keeps the merge report in memory behind the abstract interfaces and connects it to the report
 * file. A client gets a report from CreateTavReport, fills its collections through their Add
 * methods, and then calls OpenReport, WriteReport and CloseReport in that order. The open stream,
 * the file system object and the last failure live in modGlobals(), not in the report. Closing
 * also clears the model except for its comments, so whatever else needs the findings has to read
 * them first.
 */
#include "DLLs/TavReportObjects/TavReportObjects.h"

#include "DLLs/TavReportObjects/TavReportWriter.h"
#include "DLLs/TavReportObjects/modGlobals.h"
#include "common/ArgumentImpl.h"
#include "common/CollectionImpl.h"
#include "common/LibraryFolder.h"
#include "common/XmlText.h"

namespace TavReportObjects {
namespace {

using skelder::CollectionImpl;

class TavFileImpl : public TavFile
{
public:
    void setEntries(std::int32_t entries) override { m_entries = entries; }
    std::int32_t Entries() const override { return m_entries; }
    void setFileName(const QString& name) override { m_fileName = name; }
    QString FileName() const override { return m_fileName; }

private:
    QString m_fileName;
    std::int32_t m_entries = 0;
};

class TavCommentImpl : public TavComment
{
public:
    void setCommentText(const QString& text) override { m_text = text; }
    QString CommentText() const override { return m_text; }

private:
    QString m_text;
};

// The template base does the work; this class only fixes the element types and supplies the
// collection's name.
class TavArgumentsImpl : public skelder::ArgumentsImpl<TavArguments, TavArgument>
{
public:
    TavArgumentsImpl() : ArgumentsImpl(QStringLiteral("TavArguments")) {}
};

class TavDuplicateImpl : public TavDuplicate
{
public:
    std::shared_ptr<TavArguments> Arguments() const override { return m_arguments; }

private:
    // Made together with the duplicate and never replaced, so Arguments() is never null and a
    // caller can add to it at once.
    std::shared_ptr<TavArguments> m_arguments = std::make_shared<TavArgumentsImpl>();
};

// The occurrences of one event ID: the group holds the ID, its elements the places where it was
// found.
class TavDuplicatesImpl : public CollectionImpl<TavDuplicates, TavDuplicate>
{
public:
    TavDuplicatesImpl() : CollectionImpl(QStringLiteral("TavDuplicates")) {}
    void setEventID(const QString& id) override { m_eventId = id; }
    QString EventID() const override { return m_eventId; }
    // The new element starts without arguments; the caller adds the location and other details
    // through Arguments().
    std::shared_ptr<TavDuplicate> Add(const QString& sKey) override
    {
        return Append(std::make_shared<TavDuplicateImpl>(), sKey);
    }

private:
    QString m_eventId;
};

class TavFilesImpl : public CollectionImpl<TavFiles, TavFile>
{
public:
    TavFilesImpl() : CollectionImpl(QStringLiteral("TavFiles")) {}
    std::shared_ptr<TavFile> Add(const QString& FileName, std::int32_t Entries,
                                 const QString& sKey) override
    {
        auto file = std::make_shared<TavFileImpl>();
        file->setEntries(Entries);
        file->setFileName(FileName);
        return Append(file, sKey);
    }
};

// Holds either a plain value or a reference to a model object, never both: each setter clears what
// the other one stored.
class TavErrorImpl : public TavError
{
public:
    void setErrData(const QVariant& value) override
    {
        // ErrData prefers the object, so one left here would hide the new value.
        m_object.reset();
        m_value = value;
    }
    void setErrDataRef(const std::shared_ptr<TavObject>& object) override
    {
        // Drops the old value, so that a null object leaves the error empty: ErrData then returns
        // a variant whose IsEmpty() is true, not the value set earlier.
        m_value = QVariant();
        m_object = object;
    }
    TavVariant ErrData() const override
    {
        return m_object ? TavVariant(m_object) : TavVariant(m_value);
    }
    void setErrType(std::int32_t type) override { m_type = type; }
    std::int32_t ErrType() const override { return m_type; }

private:
    std::int32_t m_type = 0;
    QVariant m_value;
    std::shared_ptr<TavObject> m_object;
};

class TavErrorsImpl : public CollectionImpl<TavErrors, TavError>
{
public:
    TavErrorsImpl() : CollectionImpl(QStringLiteral("TavErrors")) {}

    // Creates the error and its group in one step. The error refers to the same group that is
    // returned, so duplicates the caller adds afterwards are visible through the error's
    // ErrData().
    std::shared_ptr<TavDuplicates> AddDuplicate(const QString& EventID,
                                                const QString& sKey) override
    {
        auto error = std::make_shared<TavErrorImpl>();
        auto duplicates = std::make_shared<TavDuplicatesImpl>();
        duplicates->setEventID(EventID);
        error->setErrType(ertErrDuplicate);
        error->setErrDataRef(duplicates);
        Append(error, sKey);
        return duplicates;
    }

    std::shared_ptr<TavError> Add(std::int32_t ErrType, const TavVariant& ErrData,
                                  const QString& sKey) override
    {
        auto error = std::make_shared<TavErrorImpl>();
        error->setErrType(ErrType);
        // An object is shared with the caller, not copied, and later changes to it show in the
        // report. An empty variant takes the other branch and stores an invalid QVariant, so it
        // stays empty.
        if (ErrData.IsObject())
            error->setErrDataRef(ErrData.Object());
        else
            error->setErrData(ErrData.Value());
        return Append(error, sKey);
    }
};

class TavCommentsImpl : public CollectionImpl<TavComments, TavComment>
{
public:
    TavCommentsImpl() : CollectionImpl(QStringLiteral("TavComments")) {}
    std::shared_ptr<TavComment> Add(const QString& CommentText, const QString& sKey) override
    {
        auto comment = std::make_shared<TavCommentImpl>();
        comment->setCommentText(CommentText);
        return Append(comment, sKey);
    }
};

// The values are set once by the constructor and there are no setters, so an entry cannot change
// after it was added.
class TavTargetImpl : public TavTarget
{
public:
    TavTargetImpl(const QString& eventId, const QString& fileName, std::int32_t line,
                  const QString& element, const QString& value, const QString& helpFile,
                  const QString& reason)
        : m_eventId(eventId), m_fileName(fileName), m_line(line), m_element(element),
          m_value(value), m_helpFile(helpFile), m_reason(reason)
    {
    }
    QString EventID() const override { return m_eventId; }
    QString FileName() const override { return m_fileName; }
    std::int32_t LineNumber() const override { return m_line; }
    QString Element() const override { return m_element; }
    QString Value() const override { return m_value; }
    QString HelpFile() const override { return m_helpFile; }
    QString Reason() const override { return m_reason; }

private:
    QString m_eventId, m_fileName;
    std::int32_t m_line = 0;
    QString m_element, m_value, m_helpFile, m_reason;
};

// Besides the broken targets, this collection carries the facts about the check itself: the
// folder, the number of events and the remarks. They are replaced together with it when the report
// is cleared.
class TavTargetsImpl : public CollectionImpl<TavTargets, TavTarget>
{
public:
    TavTargetsImpl() : CollectionImpl(QStringLiteral("TavTargets")) {}
    std::shared_ptr<TavTarget> Add(const QString& EventID, const QString& FileName,
                                   std::int32_t LineNumber, const QString& Element,
                                   const QString& Value, const QString& HelpFile,
                                   const QString& Reason, const QString& sKey) override
    {
        return Append(std::make_shared<TavTargetImpl>(EventID, FileName, LineNumber, Element, Value,
                                                      HelpFile, Reason),
                      sKey);
    }
    void setHelpDir(const QString& folder) override { m_helpDir = folder; }
    QString HelpDir() const override { return m_helpDir; }
    void setEventsChecked(std::int32_t events) override { m_events = events; }
    std::int32_t EventsChecked() const override { return m_events; }
    // Remarks pile up in the order of the calls, repeated texts included; there is no way to
    // remove a single one.
    void AddRemark(const QString& text) override { m_remarks << text; }
    QStringList Remarks() const override { return m_remarks; }

private:
    QString m_helpDir;
    std::int32_t m_events = 0;
    QStringList m_remarks;
};

// The report clients work with. It owns its collections and header texts, but shares the file
// state in modGlobals() with other reports, so the open stream does not belong to one particular
// report object.
class TavReportImpl : public TavReport
{
public:
    TavReportImpl()
        : m_errors(std::make_shared<TavErrorsImpl>()), m_files(std::make_shared<TavFilesImpl>()),
          m_comments(std::make_shared<TavCommentsImpl>()),
          m_targets(std::make_shared<TavTargetsImpl>())
    {
        // Each new report puts a fresh object in place of the shared one. OpenReport passes the
        // same globals on, so this has to be done before a file is opened.
        modGlobals().fileSystem = std::make_shared<skelder::FileSystemObject>();
    }

    std::shared_ptr<TavErrors> Errors() const override { return m_errors; }
    std::shared_ptr<TavFiles> Files() const override { return m_files; }
    std::shared_ptr<TavComments> Comments() const override { return m_comments; }
    void setReportTime(const QString& time) override { m_reportTime = time; }
    QString ReportTime() const override { return m_reportTime; }
    void setReportDate(const QString& date) override { m_reportDate = date; }
    QString ReportDate() const override { return m_reportDate; }
    void setDuration(const QString& duration) override { m_duration = duration; }

    // Puts new collections in place instead of emptying the old ones. A pointer taken before the
    // call still holds the old elements, but what is added through it no longer reaches the
    // report: after a clear, fetch Files(), Errors() and Targets() again. A pointer from
    // Comments() stays good, as that collection is kept. The return value is an invalid QVariant,
    // meaning no value.
    QVariant ClearReport() override
    {
        m_files = std::make_shared<TavFilesImpl>();
        m_errors = std::make_shared<TavErrorsImpl>();
        // The new collection has an empty HelpDir, which marks the help targets as not checked.
        m_targets = std::make_shared<TavTargetsImpl>();
        m_noOfFiles = 0;
        m_duration.clear();
        m_reportDate.clear();
        m_reportTime.clear();
        return QVariant();
    }

    bool OpenReport(const QString& FileName) override
    {
        // Remembered before the attempt, so the path is updated even when opening fails.
        m_reportPath = FileName;
        return skelder::OpenReportStream(modGlobals(), FileName);
    }

    void WriteReport() override
    {
        // The writer only borrows the stream; modGlobals() keeps owning it until CloseReport.
        WriteTavReport(*this, modGlobals().reportStream.get(), m_reportPath);
    }

    // Closes the stream first and then clears the model. WriteTavJUnit must therefore run before
    // this call: afterwards Files() is empty and its document would have no test cases.
    void CloseReport() override
    {
        skelder::CloseReportStream(modGlobals());
        ClearReport();
    }

    QString Duration() const override { return m_duration; }
    void setNoOfFiles(std::int32_t count) override { m_noOfFiles = count; }
    std::int32_t NoOfFiles() const override { return m_noOfFiles; }
    std::shared_ptr<TavTargets> Targets() const override { return m_targets; }

private:
    // Never null: the constructor creates all four collections, and ClearReport replaces three of
    // them with new ones.
    std::shared_ptr<TavErrors> m_errors;
    std::shared_ptr<TavFiles> m_files;
    std::shared_ptr<TavComments> m_comments;
    std::shared_ptr<TavTargets> m_targets;
    std::int32_t m_noOfFiles = 0;
    QString m_duration;
    QString m_reportDate;
    QString m_reportTime;
    QString m_reportPath; // the file last opened, for the failure's message
};

} // namespace

// The implementation classes are local to this source file, so this function is the way for
// clients to get a report.
std::shared_ptr<TavReport> CreateTavReport()
{
    return std::make_shared<TavReportImpl>();
}

// The reason is not stored in the report, so it can still be asked for after the report object is
// gone.
QString LastReportFailure()
{
    return modGlobals().lastFailure;
}

QString LibraryFolder()
{
    // The address of a function in this library serves to find the library's own folder, not that
    // of the running program. Any replacement must also be a function that is built into this
    // library.
    return skelder::LibraryFolderOf(reinterpret_cast<const void*>(&CreateTavReport));
}

} // namespace TavReportObjects
