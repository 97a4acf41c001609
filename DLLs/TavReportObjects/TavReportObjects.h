#pragma once

// TavReportObjects: Brenvik's report model and its XML writer.

#include "DLLs/TavReportObjects/TavReportObjectsExport.h"
#include "common/CollectionMembers.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace TavReportObjects {

enum TavErrTypes { ertErrDuplicate = 1 };

/** Every object of the model; ErrData can refer to any of them. */
class TAVREPORT_EXPORT TavObject
{
public:
    virtual ~TavObject() = default;
};

/** A variant: an object reference or a plain value (or nothing). */
class TAVREPORT_EXPORT TavVariant
{
public:
    TavVariant() = default;
    TavVariant(QVariant value) : m_value(std::move(value)) {}
    TavVariant(std::shared_ptr<TavObject> object) : m_object(std::move(object)) {}
    bool IsObject() const { return static_cast<bool>(m_object); }
    bool IsEmpty() const { return !m_object && !m_value.isValid(); }
    const std::shared_ptr<TavObject>& Object() const { return m_object; }
    const QVariant& Value() const { return m_value; }

private:
    QVariant m_value;
    std::shared_ptr<TavObject> m_object;
};

class TavFile;
class TavComment;
class TavArgument;
class TavDuplicate;
class TavDuplicates;
class TavError;

class TAVREPORT_EXPORT TavFile : public TavObject
{
public:
    virtual void setEntries(std::int32_t entries) = 0;
    virtual std::int32_t Entries() const = 0;
    virtual void setFileName(const QString& name) = 0;
    virtual QString FileName() const = 0;
};

class TAVREPORT_EXPORT TavArgument : public TavObject
{
public:
    virtual void setArgValue(const QString& value) = 0;
    virtual QString ArgValue() const = 0;
    virtual void setArgName(const QString& name) = 0;
    virtual QString ArgName() const = 0;
};

class TAVREPORT_EXPORT TavArguments : public TavObject
{
public:
    virtual std::shared_ptr<TavArgument> Add(const QString& ArgName, const QString& ArgValue,
                                             const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(TavArgument)
};

class TAVREPORT_EXPORT TavDuplicate : public TavObject
{
public:
    virtual std::shared_ptr<TavArguments> Arguments() const = 0;
};

class TAVREPORT_EXPORT TavDuplicates : public TavObject
{
public:
    virtual void setEventID(const QString& id) = 0;
    virtual QString EventID() const = 0;
    virtual std::shared_ptr<TavDuplicate> Add(const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(TavDuplicate)
};

class TAVREPORT_EXPORT TavFiles : public TavObject
{
public:
    virtual std::shared_ptr<TavFile> Add(const QString& FileName, std::int32_t Entries,
                                         const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(TavFile)
};

class TAVREPORT_EXPORT TavError : public TavObject
{
public:
    /** Stores a copy of a plain value. */
    virtual void setErrData(const QVariant& value) = 0;
    /** Stores a reference to the object. */
    virtual void setErrDataRef(const std::shared_ptr<TavObject>& object) = 0;
    /** The stored object when there is one, otherwise a copy of the stored value. */
    virtual TavVariant ErrData() const = 0;
    virtual void setErrType(std::int32_t type) = 0;
    virtual std::int32_t ErrType() const = 0;
};

class TAVREPORT_EXPORT TavErrors : public TavObject
{
public:
    /** Appends a duplicate error and returns its TavDuplicates (not the error). */
    virtual std::shared_ptr<TavDuplicates> AddDuplicate(const QString& EventID,
                                                        const QString& sKey = QString()) = 0;
    virtual std::shared_ptr<TavError> Add(std::int32_t ErrType, const TavVariant& ErrData,
                                          const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(TavError)
};

class TAVREPORT_EXPORT TavComment : public TavObject
{
public:
    virtual void setCommentText(const QString& text) = 0;
    virtual QString CommentText() const = 0;
};

class TAVREPORT_EXPORT TavComments : public TavObject
{
public:
    virtual std::shared_ptr<TavComment> Add(const QString& CommentText,
                                            const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(TavComment)
};

/** An event whose help target is not there: where the event is, what it names, and why. */
class TAVREPORT_EXPORT TavTarget : public TavObject
{
public:
    virtual QString EventID() const = 0;
    virtual QString FileName() const = 0;
    virtual std::int32_t LineNumber() const = 0;
    /** The element that names it: "MASTER", "SLAVE", "TOPIC", "CONTEXT" or "WINDOW". */
    virtual QString Element() const = 0;
    virtual QString Value() const = 0;
    /** The help file it is looked for in, as the event names it. */
    virtual QString HelpFile() const = 0;
    virtual QString Reason() const = 0;
};

/**
 * The events' help targets checked in the help files of a folder: the broken ones, and what
 * could not be checked. Not checked at all while HelpDir is empty.
 */
class TAVREPORT_EXPORT TavTargets : public TavObject
{
public:
    virtual std::shared_ptr<TavTarget> Add(const QString& EventID, const QString& FileName,
                                           std::int32_t LineNumber, const QString& Element,
                                           const QString& Value, const QString& HelpFile,
                                           const QString& Reason,
                                           const QString& sKey = QString()) = 0;
    virtual void setHelpDir(const QString& folder) = 0;
    virtual QString HelpDir() const = 0;
    virtual void setEventsChecked(std::int32_t events) = 0;
    virtual std::int32_t EventsChecked() const = 0;
    virtual void AddRemark(const QString& text) = 0;
    virtual QStringList Remarks() const = 0;
    SKELDER_COLLECTION_MEMBERS(TavTarget)
};

class TAVREPORT_EXPORT TavReport : public TavObject
{
public:
    virtual std::shared_ptr<TavErrors> Errors() const = 0;
    virtual std::shared_ptr<TavFiles> Files() const = 0;
    virtual std::shared_ptr<TavComments> Comments() const = 0;
    virtual void setReportTime(const QString& time) = 0;
    virtual QString ReportTime() const = 0;
    virtual void setReportDate(const QString& date) = 0;
    virtual QString ReportDate() const = 0;
    virtual void setDuration(const QString& duration) = 0;
    /** New empty files and errors, NoOfFiles 0, empty header texts; the comments stay. */
    virtual QVariant ClearReport() = 0;
    /** Creates (or empties) the report file; false when it cannot be opened. */
    virtual bool OpenReport(const QString& FileName) = 0;
    /** Writes the whole document to the open report file; a failure is shown in a message box. */
    virtual void WriteReport() = 0;
    /** Closes the report file and clears the model. Never fails. */
    virtual void CloseReport() = 0;
    virtual QString Duration() const = 0;
    virtual void setNoOfFiles(std::int32_t count) = 0;
    virtual std::int32_t NoOfFiles() const = 0;
    /** The events' help targets, when they were checked. */
    virtual std::shared_ptr<TavTargets> Targets() const = 0;
};

/** The one class clients can create. */
TAVREPORT_EXPORT std::shared_ptr<TavReport> CreateTavReport();

/** The folder that holds this library (and Brenvik.xsl). */
TAVREPORT_EXPORT QString LibraryFolder();

/**
 * Why the report last closed on this thread is not in place (a write failed, it could not be
 * renamed over its path); an empty text when it is, or when none was closed.
 */
TAVREPORT_EXPORT QString LastReportFailure();

} // namespace TavReportObjects
