#pragma once

// RvReportObjects: Orvex's link report model and its XML writer.

#include "DLLs/RvReportObjects/RvReportObjectsExport.h"
#include "common/CollectionMembers.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace RvReportObjects {

enum class RvCommentPosition { RvAtStart = 0, RvAtEnd = 1 };

class RvCHM;
class RvHTMFile;
class RvError;
class RvComment;
class RvArgument;

class RVREPORT_EXPORT RvArgument
{
public:
    virtual ~RvArgument() = default;
    virtual void setArgValue(const QString& value) = 0;
    virtual QString ArgValue() const = 0;
    virtual void setArgName(const QString& name) = 0;
    virtual QString ArgName() const = 0;
};

class RVREPORT_EXPORT RvArguments
{
public:
    virtual ~RvArguments() = default;
    virtual std::shared_ptr<RvArgument> Add(const QString& ArgName, const QString& ArgValue,
                                            const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(RvArgument)
};

class RVREPORT_EXPORT RvError
{
public:
    virtual ~RvError() = default;
    virtual std::shared_ptr<RvArguments> Arguments() const = 0;
    virtual void setErrType(const QString& type) = 0;
    virtual QString ErrType() const = 0;
};

class RVREPORT_EXPORT RvErrors
{
public:
    virtual ~RvErrors() = default;
    virtual std::shared_ptr<RvError> Add(const QString& ErrType,
                                         const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(RvError)
};

class RVREPORT_EXPORT RvHTMFile
{
public:
    virtual ~RvHTMFile() = default;
    virtual std::shared_ptr<RvErrors> Errors() const = 0;
    virtual void setFileName(const QString& name) = 0;
    virtual QString FileName() const = 0;
    /** The path from the CHM's root as the CHM spells it; the FileName until one is set. */
    virtual void setSpelledName(const QString& name) = 0;
    virtual QString SpelledName() const = 0;
};

class RVREPORT_EXPORT RvHTMFILEs
{
public:
    virtual ~RvHTMFILEs() = default;
    virtual std::shared_ptr<RvHTMFile> Add(const QString& FileName,
                                           const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(RvHTMFile)
};

class RVREPORT_EXPORT RvCHM
{
public:
    virtual ~RvCHM() = default;
    virtual std::int32_t FileCount() const = 0;
    virtual void setFileCount(const std::int32_t& count) = 0;
    virtual std::shared_ptr<RvHTMFILEs> HTMFiles() const = 0;
    virtual void setFileName(const QString& name) = 0;
    virtual QString FileName() const = 0;
    /** The CHM file's name as it is spelled; the FileName until one is set. */
    virtual void setSpelledName(const QString& name) = 0;
    virtual QString SpelledName() const = 0;
};

class RVREPORT_EXPORT RvCHMs
{
public:
    virtual ~RvCHMs() = default;
    virtual std::shared_ptr<RvCHM> Add(const QString& FileName, std::int32_t FileCount,
                                       const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(RvCHM)
};

class RVREPORT_EXPORT RvComment
{
public:
    virtual ~RvComment() = default;
    virtual void setPosition(RvCommentPosition position) = 0;
    virtual RvCommentPosition Position() const = 0;
    virtual void setCommentText(const QString& text) = 0;
    virtual QString CommentText() const = 0;
};

class RVREPORT_EXPORT RvComments
{
public:
    virtual ~RvComments() = default;
    virtual std::shared_ptr<RvComment> Add(const QString& CommentText,
                                           const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(RvComment)
};

class RVREPORT_EXPORT RvReport
{
public:
    virtual ~RvReport() = default;
    virtual QString Duration() const = 0;
    virtual void setDuration(const QString& duration) = 0;
    virtual QString ReportTime() const = 0;
    virtual void setReportTime(const QString& time) = 0;
    virtual QString ReportDate() const = 0;
    virtual void setReportDate(const QString& date) = 0;
    virtual QString NoOfFiles() const = 0;
    virtual void setNoOfFiles(const QString& count) = 0;
    virtual std::shared_ptr<RvCHMs> CHMS() const = 0;
    virtual std::shared_ptr<RvComments> Comments() const = 0;
    /** Empties the comments and the CHM files; the four header texts stay. */
    virtual QVariant ClearReport() = 0;
    /** Creates (or empties) the report file; false when it cannot be opened. */
    virtual bool OpenReport(const QString& FileName) = 0;
    /** Writes the document; on a failure ends the file with a marker line instead. */
    virtual void WriteReport() = 0;
    /** Closes the report file and clears the model. Never fails. */
    virtual void CloseReport() = 0;
};

/** The one class clients can create. */
RVREPORT_EXPORT std::shared_ptr<RvReport> CreateRvReport();

/** The folder that holds this library (and Orvex.xsl). */
RVREPORT_EXPORT QString LibraryFolder();

/**
 * Why the report last closed on this thread is not in place (a write failed, it could not be
 * renamed over its path); an empty text when it is, or when none was closed.
 */
RVREPORT_EXPORT QString LastReportFailure();

/** The line that ends a report whose writing failed. */
inline const char* const RvReportFailedMarker = "THERE WAS AN ERROR GENERATING THE REPORT";

} // namespace RvReportObjects
