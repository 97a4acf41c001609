#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace skelder {

// Named apart from the Win32 macros (HKEY_CURRENT_USER, REG_SZ, ERROR_SUCCESS, ...) so that the
// Windows build can include <windows.h> beside this header.

/** The root keys the programs use; only the current user's root exists here. */
enum class RegRoot { CurrentUser };

/** Value types, numbered as the registry numbers them (a string 1, a 32-bit number 4). */
enum class RegType : int { String = 1, Number = 4 };

/** Results of the value primitives, numbered as the registry's own. */
enum class RegResult : int { Success = 0, FileNotFound = 2, InvalidHandle = 6, Unsupported = -1 };

/**
 * An open registry key. A key name "Software\Org\App[\Group...]" maps onto the QSettings store
 * of organisation Org and application App, inside the group Group.
 */
class SKCOMMON_EXPORT RegKey
{
public:
    RegKey();
    ~RegKey();
    RegKey(RegKey&&) noexcept;
    RegKey& operator=(RegKey&&) noexcept;

    /** Opens an existing key; an invalid handle when the key was never created. */
    static RegKey Open(const QString& keyName);
    bool IsOpen() const { return static_cast<bool>(m_settings); }
    QSettings* Settings() const { return m_settings.get(); }
    void Close();

private:
    std::unique_ptr<QSettings> m_settings;
};

SKCOMMON_EXPORT void CreateRegKey(const QString& keyName, RegRoot root);
SKCOMMON_EXPORT void SaveRegSetting(const QString& keyName, const QString& valueName,
                                    const QVariant& value, RegType valueType);
SKCOMMON_EXPORT RegResult WriteRegValue(RegKey& key, const QString& valueName, RegType valueType,
                                        const QVariant& value);
SKCOMMON_EXPORT QString LoadRegSetting(const QString& keyName, const QString& valueName);
/** The file that holds a key's settings on this system. */
SKCOMMON_EXPORT QString SettingsFileOf(const QString& keyName);
SKCOMMON_EXPORT RegResult ReadRegValue(RegKey& key, const QString& valueName, QVariant& value);

} // namespace skelder
