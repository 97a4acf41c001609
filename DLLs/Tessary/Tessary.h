#pragma once

// Tessary: parses one command-line text into named parameters with ordered values.

#include "DLLs/Tessary/TessaryExport.h"
#include "common/CollectionMembers.h"

#include <QString>

#include <memory>
#include <vector>

namespace Tessary {

class KpValue;
class KpParameter;

/** The parse error's number, 0x800403F2 read as a signed 32-bit value. */
inline constexpr std::int32_t KpErrParseFailed = -2147220494;

class TESSARY_EXPORT KpValue
{
public:
    virtual ~KpValue() = default;
    virtual void setValueString(const QString& value) = 0;
    virtual QString ValueString() const = 0;
};

class TESSARY_EXPORT KpValues
{
public:
    virtual ~KpValues() = default;
    virtual std::shared_ptr<KpValue> Add(const QString& ValueString,
                                         const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(KpValue)
};

class TESSARY_EXPORT KpParameter
{
public:
    virtual ~KpParameter() = default;
    virtual std::shared_ptr<KpValues> Values() const = 0;
    virtual void setParamName(const QString& name) = 0;
    virtual QString ParamName() const = 0;
};

class TESSARY_EXPORT KpParameters
{
public:
    virtual ~KpParameters() = default;
    virtual std::shared_ptr<KpParameter> Add(const QString& ParamName,
                                             const QString& sKey = QString()) = 0;
    SKELDER_COLLECTION_MEMBERS(KpParameter)
};

class TESSARY_EXPORT KpCommandLine
{
public:
    virtual ~KpCommandLine() = default;
    virtual std::shared_ptr<KpParameters> Parameters() const = 0;
    /** Stores the text and appends the parameters found; throws skelder::SkError on a parse
     * failure. */
    virtual void setCommandLineString(const QString& text) = 0;
    virtual QString CommandLineString() const = 0;
};

/** The one class clients can create. */
TESSARY_EXPORT std::shared_ptr<KpCommandLine> CreateKpCommandLine();

} // namespace Tessary
