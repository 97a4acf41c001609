#pragma once

// A program's batch parameters as one table: each row a parameter's name, kind, whether it is
// required, its lines in the usage text and what it sets. The parse of a command line or an ini
// file, the checks of the values, the usage text and the hints for a name the program does not
// know all read the table.

#include "DLLs/Tessary/Tessary.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace skelder {

/** The help texts of the rows every program's table has. */
inline constexpr const char* kHtmlFileHelp =
    "also write the report's page, as Show Report shows it: the XML\n"
    "report shows blank in a browser, this page does not";
inline constexpr const char* kIniFileHelp =
    "read the parameters from this file, one or more per line";

/** What a parameter's values are, and so how they are checked. */
enum class ParameterKind {
    /** One value: an existing folder, kept as its absolute clean path. */
    Folder,
    /** One value: a file path, as given. */
    Path,
    /** One value: TRUE or FALSE in any letter case. */
    Switch,
    /** Any number of values: names of files of the folder, in their order. */
    FileList,
    /** One value: a file whose lines are the parameters (not inside such a file). */
    IniFile,
};

/** How a program matches the names it is given with the table's. */
enum class ParameterNames {
    /** As written in the table: capitals. */
    Exact,
    /** In any letter case. */
    AnyCase,
};

/**
 * What a row sets in its target: a path, a folder, a flag or a list of files (by the row's
 * kind); an ini file sets nothing itself.
 */
template <typename Target> class ParameterSetting
{
public:
    // Not defaulted: GCC 12 stops with an internal error on a table's rows otherwise.
    ParameterSetting() {}
    ParameterSetting(QString* (*path)(Target&)) : m_path(path) {}
    ParameterSetting(std::optional<QString>* (*folder)(Target&)) : m_folder(folder) {}
    ParameterSetting(bool* (*flag)(Target&)) : m_flag(flag) {}
    ParameterSetting(std::optional<QStringList>* (*files)(Target&)) : m_files(files) {}

    /** What it sets in the target, of the type the kind asks for; null when it sets no such. */
    template <typename Value> Value* In(Target& target) const
    {
        const auto of = accessor(static_cast<Value*>(nullptr));
        return of ? of(target) : nullptr;
    }

private:
    auto accessor(QString*) const { return m_path; }
    auto accessor(std::optional<QString>*) const { return m_folder; }
    auto accessor(bool*) const { return m_flag; }
    auto accessor(std::optional<QStringList>*) const { return m_files; }

    QString* (*m_path)(Target&) = nullptr;
    std::optional<QString>* (*m_folder)(Target&) = nullptr;
    bool* (*m_flag)(Target&) = nullptr;
    std::optional<QStringList>* (*m_files)(Target&) = nullptr;
};

/** One parameter: a row of its program's table. */
template <typename Target> struct Parameter
{
    const char* name = nullptr;
    ParameterKind kind = ParameterKind::Path;
    /** What the usage text shows after "=": folder, path, TRUE|FALSE, a.chm;b.chm. */
    const char* value = nullptr;
    /** The message when a required parameter is left out; null when it may be. */
    const char* required = nullptr;
    /** Its description in the usage text, "\n" between its lines. */
    const char* help = nullptr;
    ParameterSetting<Target> sets = {};
};

/** The rows of one program, in the order its usage text lists them. */
template <typename Target> class ParameterTable
{
public:
    ParameterTable(ParameterNames names, std::vector<Parameter<Target>> rows)
        : m_names(names), m_rows(std::move(rows))
    {
    }

    const std::vector<Parameter<Target>>& Rows() const { return m_rows; }

    /** The row of a name as the parser gives it; null for a name the program does not know. */
    const Parameter<Target>* Find(const QString& name) const
    {
        const QString compared = m_names == ParameterNames::AnyCase ? name.toUpper() : name;
        for (const Parameter<Target>& row : m_rows)
            if (compared == QLatin1String(row.name))
                return &row;
        return nullptr;
    }

    /**
     * The usage text's lines of the parameters: "  NAME=value", the description after the first
     * 25 columns, its further lines indented as far.
     */
    QString Usage() const
    {
        constexpr int kColumn = 25;
        QString text;
        for (const Parameter<Target>& row : m_rows) {
            QString line = QStringLiteral("  ") + QLatin1String(row.name) + QLatin1Char('=') +
                           QLatin1String(row.value);
            line = line.leftJustified(kColumn - 1) + QLatin1Char(' ');
            const QStringList help = QString::fromLatin1(row.help).split(QLatin1Char('\n'));
            text += line + help.first() + QLatin1Char('\n');
            for (qsizetype i = 1; i < help.size(); ++i)
                text += QString(kColumn, QLatin1Char(' ')) + help[i] + QLatin1Char('\n');
        }
        return text;
    }

    /** What to say of a name the program does not know: which name was meant, and how. */
    QString Hint(const QString& name) const
    {
        QString bare = name;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        for (const Parameter<Target>& row : m_rows) {
            const QLatin1String known(row.name);
            if (bare.compare(known, Qt::CaseInsensitive) != 0)
                continue;
            if (bare != name)
                return QStringLiteral("parameters are written NAME=value, without dashes: ") +
                       known + QStringLiteral("=... (") + SeeHelp() + QLatin1Char(')');
            return QStringLiteral("parameter names are written in capitals: ") + known +
                   QStringLiteral(" (") + SeeHelp() + QLatin1Char(')');
        }
        return SeeHelp() + QStringLiteral(" for the parameters");
    }

    /**
     * Reads a command line (or an ini file's text) in batch mode, as Apply does its parameters:
     * gives the ini file's path when an INIFILE comes.
     */
    std::optional<QString> Read(const QString& commandLine, Target& target, bool nested) const
    {
        auto parsed = Tessary::CreateKpCommandLine();
        parsed->setCommandLineString(commandLine);
        SetBatchMode(true);
        StartEventLog();
        return Apply(*parsed->Parameters(), target, nested);
    }

    /**
     * Checks each parameter's values and sets what it sets, in the order given; a failure ends
     * the pass. Gives the ini file's path when an INIFILE comes: what follows it is not read.
     * nested: the parameters are an ini file's, which cannot name another.
     */
    std::optional<QString> Apply(const Tessary::KpParameters& parameters, Target& target,
                                 bool nested) const
    {
        for (const auto& parameter : parameters.NewEnum()) {
            const Parameter<Target>* row = Find(parameter->ParamName());
            if (!row)
                throw ParameterFailure{QLatin1Char('"') + parameter->ParamName() +
                                           QStringLiteral("\" is not a valid parameter"),
                                       Hint(parameter->ParamName())};
            if (row->kind == ParameterKind::IniFile) {
                const QString path = SingleValue(*parameter, row->name);
                if (nested)
                    throw ParameterFailure{QLatin1String(row->name) +
                                           QStringLiteral(" parameter not valid in inifile")};
                return path;
            }
            set(*row, *parameter, target);
        }
        return std::nullopt;
    }

    /**
     * Fails with the message of the first required parameter left out: the files first, in the
     * table's order, then the folder, so that a run is refused for a missing output before its
     * input is looked for.
     */
    void CheckRequired(Target& target) const
    {
        for (const bool folders : {false, true})
            for (const Parameter<Target>& row : m_rows)
                if (row.required && (row.kind == ParameterKind::Folder) == folders &&
                    !given(row, target))
                    throw ParameterFailure{QString::fromLatin1(row.required)};
    }

private:
    template <typename Value> static Value& target(const Parameter<Target>& row, Target& target)
    {
        Value* value = row.sets.template In<Value>(target);
        if (!value)
            throw std::logic_error(std::string(row.name) + " sets nothing of its kind");
        return *value;
    }

    static bool given(const Parameter<Target>& row, Target& into)
    {
        switch (row.kind) {
        case ParameterKind::Folder:
            return target<std::optional<QString>>(row, into).has_value();
        case ParameterKind::Path:
            return !target<QString>(row, into).isEmpty();
        case ParameterKind::FileList:
            return target<std::optional<QStringList>>(row, into).has_value();
        case ParameterKind::Switch:
        case ParameterKind::IniFile:
            break;
        }
        return true;
    }

    static void set(const Parameter<Target>& row, const Tessary::KpParameter& parameter,
                    Target& into)
    {
        switch (row.kind) {
        case ParameterKind::Folder: {
            const QString folder = SingleValue(parameter, row.name);
            if (!QFileInfo(folder).isDir())
                if (const auto usable = CheckFolder(folder); !usable)
                    throw SilentParameterFailure{usable.error().message};
            // Stored as a setting too, so it must not depend on where the program was started.
            target<std::optional<QString>>(row, into) = AbsoluteFolderPath(folder);
            break;
        }
        case ParameterKind::Path:
            target<QString>(row, into) = SingleValue(parameter, row.name);
            break;
        case ParameterKind::Switch:
            setSwitch(row, parameter, target<bool>(row, into));
            break;
        case ParameterKind::FileList: {
            QStringList names;
            for (const auto& value : parameter.Values()->NewEnum())
                names << value->ValueString();
            target<std::optional<QStringList>>(row, into) = names;
            break;
        }
        case ParameterKind::IniFile:
            break;
        }
    }

    /**
     * More than one value (or none) is reported and leaves the flag as it was; a value other
     * than TRUE or FALSE ends the processing.
     */
    static void setSwitch(const Parameter<Target>& row, const Tessary::KpParameter& parameter,
                          bool& flag)
    {
        const QString shown = QString::fromLatin1(row.name);
        if (parameter.Values()->Count() != 1) {
            ShowApplicationError(shown + QStringLiteral(" takes only one value"));
            return;
        }
        const QString value = parameter.Values()->Item(1)->ValueString();
        if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            flag = true;
        else if (value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            flag = false;
        else
            throw ParameterFailure{QLatin1Char('"') + value +
                                   QStringLiteral("\" is not valid for ") + shown +
                                   QStringLiteral(". Enter \"TRUE\" or \"FALSE\"")};
    }

    ParameterNames m_names;
    std::vector<Parameter<Target>> m_rows;
};

} // namespace skelder
