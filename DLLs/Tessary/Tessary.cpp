/*
 * Parses a command line such as NAME=a;b into parameters that each hold an ordered list of values.
 * Setting the text on the command line object starts the parse: blanks inside quotes are protected
 * first, then each word is split at "=" and its value part at ";". The results go into collections
 * that live as long as their owner and are only added to, so a second text adds its parameters to
 * those of the first. Failures of the parse reach the caller as one SkError.
 */
#include "DLLs/Tessary/Tessary.h"

#include "common/CollectionImpl.h"
#include "common/SkError.h"

#include <QByteArray>
#include <QList>

namespace Tessary {
namespace {

// A values or parameters collection whose Add creates an Impl from one text.
template <typename Interface, typename Element, typename Impl>
class TextCollection : public skelder::CollectionImpl<Interface, Element>
{
public:
    using skelder::CollectionImpl<Interface, Element>::CollectionImpl;

    std::shared_ptr<Element> Add(const QString& text, const QString& sKey) override
    {
        // Created as the Impl type because setText, the common name that lets one template fill
        // values and parameters alike, is not part of the interfaces.
        auto element = std::make_shared<Impl>();
        element->setText(text);
        return this->Append(element, sKey);
    }
};

class KpValueImpl : public KpValue
{
public:
    void setValueString(const QString& value) override { m_value = value; }
    QString ValueString() const override { return m_value; }
    void setText(const QString& text) { setValueString(text); }

private:
    QString m_value;
};

using KpValuesImpl = TextCollection<KpValues, KpValue, KpValueImpl>;

class KpParameterImpl : public KpParameter
{
public:
    KpParameterImpl() : m_values(std::make_shared<KpValuesImpl>(QStringLiteral("KpValues"))) {}
    std::shared_ptr<KpValues> Values() const override { return m_values; }
    void setParamName(const QString& name) override { m_name = name; }
    QString ParamName() const override { return m_name; }
    void setText(const QString& text) { setParamName(text); }

private:
    std::shared_ptr<KpValues> m_values;
    QString m_name;
};

using KpParametersImpl = TextCollection<KpParameters, KpParameter, KpParameterImpl>;

// VB's Split: an empty text gives no parts.
QList<QByteArray> splitParts(const QByteArray& text, char separator)
{
    // QByteArray::split would give one empty part here. Giving none makes an empty word fail the
    // parse, and lets "NAME=" yield a parameter without values.
    if (text.isEmpty())
        return {};
    return text.split(separator);
}

class KpCommandLineImpl : public KpCommandLine
{
public:
    KpCommandLineImpl()
        : m_parameters(std::make_shared<KpParametersImpl>(QStringLiteral("KpParameters")))
    {
    }

    std::shared_ptr<KpParameters> Parameters() const override { return m_parameters; }

    void setCommandLineString(const QString& text) override
    {
        // Stored before parsing, so CommandLineString gives the new text even when the parse
        // fails.
        m_text = text;
        bool parsed = false;
        try {
            parsed = parse(text);
        } catch (const skelder::SkError&) {
            // A collection that fails is a failed parse too; anything else (no memory) is not.
        }
        if (!parsed)
            throw skelder::SkError(KpErrParseFailed, QStringLiteral("Tessary.Dll"),
                                   QStringLiteral("Failed to parse the entered command line"));
    }

    QString CommandLineString() const override { return m_text; }

private:
    // Works on the UTF-8 bytes: blanks, quotes, bars, "=" and ";" never occur inside a
    // multi-byte sequence, so every character keeps its meaning.
    bool parse(const QString& text)
    {
        QString trimmed = text;
        while (trimmed.startsWith(QLatin1Char(' ')))
            trimmed.remove(0, 1);
        while (trimmed.endsWith(QLatin1Char(' ')))
            trimmed.chop(1);
        // The blank in front lets the word pass find the first word as it finds the others, by the
        // blank before it.
        QByteArray b = " " + trimmed.toUtf8();
        const qsizetype n = b.size();
        b.append('\0'); // b[n]: the end of the buffer

        // Quote pass: blanks between a pair of quotes become bars.
        for (qsizetype i = 0; i <= n; ++i) {
            if (b[i] != '"')
                continue;
            ++i;
            while (i <= n && b[i] != '"') {
                if (b[i] == ' ')
                    b[i] = '|';
                ++i;
            }
            // The end was reached without a closing quote, so the text is refused.
            if (i > n)
                return false;
        }

        // Word pass.
        qsizetype i = 0;
        while (i <= n) {
            if (b[i] != ' ') {
                ++i;
                continue;
            }
            // Stops at the end byte at the latest. An empty text therefore gives an empty word,
            // which fails below.
            while (b[i] == ' ')
                ++i;
            QByteArray word;
            // Restores the protected blanks and drops the quotes: FILES="a b;c" arrives here as
            // FILES="a|b;c" and leaves as FILES=a b;c, giving the values "a b" and "c".
            while (i < n && b[i] != ' ') {
                const char c = b[i];
                if (c == '|')
                    word.append(' ');
                else if (c != '"')
                    word.append(c);
                ++i;
            }
            const QList<QByteArray> parts = splitParts(word, '=');
            if (parts.isEmpty())
                return false;
            // Added at once, so the parameters before a failing word stay in the collection.
            auto parameter = m_parameters->Add(QString::fromUtf8(parts[0]));
            if (parts.size() > 1) {
                // An empty piece between separators counts as a value: "a;;b" gives three, the
                // middle one empty.
                for (const QByteArray& piece : splitParts(parts[1], ';'))
                    parameter->Values()->Add(QString::fromUtf8(piece));
            }
        }
        return true;
    }

    std::shared_ptr<KpParameters> m_parameters;
    QString m_text;
};

} // namespace

std::shared_ptr<KpCommandLine> CreateKpCommandLine()
{
    return std::make_shared<KpCommandLineImpl>();
}

} // namespace Tessary
