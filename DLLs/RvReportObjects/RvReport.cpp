/*
 * Implements the report's object model: a report holds CHMs and comments, a CHM its HTM files, a
 * file its errors and an error its arguments, all through shared pointers. The Add methods create
 * an element, fill in what they are given and append it, and return it so that the caller can fill
 * in the rest. Output goes through a stream in modGlobals, which the whole library shares:
 * OpenReport sets it up, WriteReport writes the model to it, and CloseReport closes it and empties
 * the model, so writing has to come between the two.
 */
#include "DLLs/RvReportObjects/RvReportObjects.h"

#include "DLLs/RvReportObjects/RvReportWriter.h"
#include "DLLs/RvReportObjects/modGlobals.h"
#include "common/ArgumentImpl.h"
#include "common/CollectionImpl.h"
#include "common/LibraryFolder.h"
#include "common/XmlText.h"

namespace RvReportObjects {
namespace {

using skelder::CollectionImpl;

class RvArgumentsImpl : public skelder::ArgumentsImpl<RvArguments, RvArgument>
{
public:
    RvArgumentsImpl() : ArgumentsImpl(QStringLiteral("RvArguments")) {}
};

class RvErrorImpl : public RvError
{
public:
    std::shared_ptr<RvArguments> Arguments() const override { return m_arguments; }
    void setErrType(const QString& type) override { m_type = type; }
    QString ErrType() const override { return m_type; }

private:
    // Created with the error, so that Arguments() gives an empty collection and not null;
    // FindingOf walks it without a check.
    std::shared_ptr<RvArguments> m_arguments = std::make_shared<RvArgumentsImpl>();
    QString m_type;
};

class RvErrorsImpl : public CollectionImpl<RvErrors, RvError>
{
public:
    RvErrorsImpl() : CollectionImpl(QStringLiteral("RvErrors")) {}
    std::shared_ptr<RvError> Add(const QString& ErrType, const QString& sKey) override
    {
        // The error is returned with its type but no arguments yet; the caller adds those through
        // Arguments().
        auto error = std::make_shared<RvErrorImpl>();
        error->setErrType(ErrType);
        return Append(error, sKey);
    }
};

class RvHTMFileImpl : public RvHTMFile
{
public:
    // Hands out the live collection, not a copy: an error added through it belongs to this file.
    std::shared_ptr<RvErrors> Errors() const override { return m_errors; }
    void setFileName(const QString& name) override { m_fileName = name; }
    QString FileName() const override { return m_fileName; }
    void setSpelledName(const QString& name) override { m_spelledName = name; }
    QString SpelledName() const override
    {
        // The file name stands in only while the spelled name is null, as it is before one is set.
        // A text that is empty but not null counts as set and is returned as it is.
        return m_spelledName.isNull() ? m_fileName : m_spelledName;
    }

private:
    std::shared_ptr<RvErrors> m_errors = std::make_shared<RvErrorsImpl>();
    QString m_fileName;
    QString m_spelledName;
};

class RvHTMFILEsImpl : public CollectionImpl<RvHTMFILEs, RvHTMFile>
{
public:
    RvHTMFILEsImpl() : CollectionImpl(QStringLiteral("RvHTMFILEs")) {}
    std::shared_ptr<RvHTMFile> Add(const QString& FileName, const QString& sKey) override
    {
        auto file = std::make_shared<RvHTMFileImpl>();
        // Only the file name is set here, so SpelledName gives the same text until the caller sets
        // a spelling.
        file->setFileName(FileName);
        return Append(file, sKey);
    }
};

class RvCHMImpl : public RvCHM
{
public:
    std::int32_t FileCount() const override { return m_fileCount; }
    void setFileCount(const std::int32_t& count) override { m_fileCount = count; }
    std::shared_ptr<RvHTMFILEs> HTMFiles() const override { return m_htmFiles; }
    void setFileName(const QString& name) override { m_fileName = name; }
    QString FileName() const override { return m_fileName; }
    void setSpelledName(const QString& name) override { m_spelledName = name; }
    QString SpelledName() const override
    {
        // The same fallback as for an HTM file. The JUnit writer names the CHM's suite by this
        // text and matches the run's remarks against it.
        return m_spelledName.isNull() ? m_fileName : m_spelledName;
    }

private:
    std::shared_ptr<RvHTMFILEs> m_htmFiles = std::make_shared<RvHTMFILEsImpl>();
    // Kept as the caller gives it; nothing in this class compares it with the number of elements
    // in m_htmFiles.
    std::int32_t m_fileCount = 0;
    QString m_fileName;
    QString m_spelledName;
};

class RvCHMsImpl : public CollectionImpl<RvCHMs, RvCHM>
{
public:
    RvCHMsImpl() : CollectionImpl(QStringLiteral("RvCHMs")) {}
    std::shared_ptr<RvCHM> Add(const QString& FileName, std::int32_t FileCount,
                               const QString& sKey) override
    {
        auto chm = std::make_shared<RvCHMImpl>();
        chm->setFileName(FileName);
        chm->setFileCount(FileCount);
        return Append(chm, sKey);
    }
    /** Replaces the elements by a new, empty collection. */
    QVariant Clear()
    {
        // Only the content is exchanged, so a pointer got earlier from CHMS() stays valid and sees
        // the emptied collection. An element a caller still holds lives on through its own shared
        // pointer.
        m_items = skelder::Collection<RvCHM>(QStringLiteral("RvCHMs"));
        return QVariant();
    }
};

class RvCommentImpl : public RvComment
{
public:
    void setPosition(RvCommentPosition position) override { m_position = position; }
    RvCommentPosition Position() const override { return m_position; }
    void setCommentText(const QString& text) override { m_text = text; }
    QString CommentText() const override { return m_text; }

private:
    // Add takes only the text, so a comment stands at the start until its position is set.
    RvCommentPosition m_position = RvCommentPosition::RvAtStart;
    QString m_text;
};

class RvCommentsImpl : public CollectionImpl<RvComments, RvComment>
{
public:
    RvCommentsImpl() : CollectionImpl(QStringLiteral("RvComments")) {}
    std::shared_ptr<RvComment> Add(const QString& CommentText, const QString& sKey) override
    {
        auto comment = std::make_shared<RvCommentImpl>();
        comment->setCommentText(CommentText);
        return Append(comment, sKey);
    }
    QVariant Clear()
    {
        // Works as RvCHMsImpl::Clear does; the invalid QVariant returned carries no result.
        m_items = skelder::Collection<RvComment>(QStringLiteral("RvComments"));
        return QVariant();
    }
};

class RvReportImpl : public RvReport
{
public:
    RvReportImpl()
        : m_chms(std::make_shared<RvCHMsImpl>()), m_comments(std::make_shared<RvCommentsImpl>())
    {
        // The file system object belongs to the library and not to this report: each new report
        // puts a fresh one in place, and the destructor takes it away again.
        modGlobals().fileSystem = std::make_shared<skelder::FileSystemObject>();
    }

    // The resets of m_chms and m_comments drop the report's share only; a caller who kept CHMS()
    // or Comments() still has the collection. Closing the stream here covers a report that ends
    // without CloseReport.
    ~RvReportImpl() override
    {
        // As the original component: the report's end also ends the library-wide objects.
        m_chms.reset();
        modGlobals().fileSystem.reset();
        m_comments.reset();
        skelder::CloseReportStream(modGlobals());
    }

    QString Duration() const override { return m_duration; }
    void setDuration(const QString& duration) override { m_duration = duration; }
    QString ReportTime() const override { return m_reportTime; }
    void setReportTime(const QString& time) override { m_reportTime = time; }
    QString ReportDate() const override { return m_reportDate; }
    void setReportDate(const QString& date) override { m_reportDate = date; }
    QString NoOfFiles() const override { return m_noOfFiles; }
    void setNoOfFiles(const QString& count) override { m_noOfFiles = count; }
    std::shared_ptr<RvCHMs> CHMS() const override { return m_chms; }
    std::shared_ptr<RvComments> Comments() const override { return m_comments; }

    // Empties the comments and the CHMs only. Duration, time, date and number of files keep their
    // values until they are set again.
    QVariant ClearReport() override
    {
        m_comments->Clear();
        m_chms->Clear();
        return QVariant();
    }

    bool OpenReport(const QString& FileName) override
    {
        return skelder::OpenReportStream(modGlobals(), FileName);
    }

    // The writer borrows the stream as a plain pointer; modGlobals keeps the ownership.
    void WriteReport() override { WriteRvReport(*this, modGlobals().reportStream.get()); }

    void CloseReport() override
    {
        // Closing writes none of the model itself, and the model is emptied right after, so
        // WriteReport has to be called first.
        skelder::CloseReportStream(modGlobals());
        ClearReport();
    }

private:
    // Held as the implementation classes, whose Clear ClearReport calls; callers get them as the
    // interfaces.
    std::shared_ptr<RvCHMsImpl> m_chms;
    std::shared_ptr<RvCommentsImpl> m_comments;
    QString m_duration;
    QString m_reportTime;
    QString m_reportDate;
    QString m_noOfFiles;
};

} // namespace

std::shared_ptr<RvReport> CreateRvReport()
{
    return std::make_shared<RvReportImpl>();
}

QString LastReportFailure()
{
    // Read from the library-wide state, so it is tied to no report object and can be asked for
    // without one.
    return modGlobals().lastFailure;
}

QString LibraryFolder()
{
    // The address of a function in this library tells which loaded module is meant, as the
    // library's folder can differ from the program's.
    return skelder::LibraryFolderOf(reinterpret_cast<const void*>(&CreateRvReport));
}

} // namespace RvReportObjects
