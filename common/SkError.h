#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace skelder {

/** An error as the components report it: a number, the component that raised it, and a text. */
class SkError : public std::exception
{
public:
    SkError(std::int32_t number, QString source, QString description)
        : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
          m_what(m_description.toStdString())
    {
    }

    std::int32_t Number() const noexcept { return m_number; }
    const QString& Source() const noexcept { return m_source; }
    const QString& Description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::int32_t m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

} // namespace skelder
